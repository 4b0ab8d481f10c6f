#pragma once
#include <QString>

namespace velmora {

inline constexpr const char* ProductTitle = "Velmora";
inline constexpr const char* HomePageAddress = "https://www.velmora.example/";

// The title for message and input boxes: the product title without its last word,
// cut again while longer than 40 characters. A title without a space stays whole.
QString ApplicationTitleFrom(const QString& productTitle);

} // namespace velmora
