// Rate text, header rate and hold counts.
#include "options.h"
#include "timing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace png2swf;

TEST(Rate, NumberText) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2", 2.0},      {"0.5", 0.5},     {"0,5", 0.5},   {".5", 0.5},  {"5.", 5.0},     {"1e-3", 0.001},
        {"1E+2", 100.0}, {"2,5e1", 25.0},  {"-1", -1.0},   {"+3", 3.0},  {"0", 0.0},      {"1e999", INFINITY},
        {"abc", {}},     {"", {}},         {"1,5,", {}},   {"1.2.3", {}}, {"0x10", {}},   {"inf", {}},
        {"nan", {}},     {"1e", {}},       {"e5", {}},     {" 2", {}},   {"2 ", {}},      {"1 000", {}},
        {"0.333333333333333", 0.333333333333333},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << '"' << c.text << '"';
}

// The timing table: requested rate -> header rate, hold count and the time each image shows.
TEST(Rate, TimingTable) {
    struct Case {
        const char* rate;
        std::uint16_t field;
        std::uint32_t hold;
        double seconds;
        bool lowered;
    } cases[] = {
        {"2", 0x0200, 1, 0.5, false},
        {"0.5", 0x0080, 1, 2.0, false},
        {"0,5", 0x0080, 1, 2.0, false},
        {"1", 0x0100, 1, 1.0, false},
        {"0.333333333333333", 0x0100, 3, 3.0, false},  // 3 frames of 1 s each, exactly
        {"0.001", 0x0020, 125, 1000.0, false},          // 125 frames at 0.125 fps
        {"0.142857142857143", 0x0100, 7, 7.0, false},   // delay 7 s
        {"0.7", 0x0380, 5, 1 / 0.7, false},             // 5 frames at 3.5 fps
        {"200", 0x7FFF, 1, 256.0 / 32767, true},        // lowered to 127.996 fps
        {"127.99609375", 0x7FFF, 1, 256.0 / 32767, false},
    };
    for (const Case& c : cases) {
        const double rate = *parse_number(c.rate);
        const Timing t = plan_timing(rate, 10);
        EXPECT_EQ(t.rate_field, c.field) << c.rate;
        EXPECT_EQ(t.hold, c.hold) << c.rate;
        EXPECT_NEAR(t.seconds_per_image(), c.seconds, c.seconds * 1e-9) << c.rate;
        EXPECT_EQ(t.lowered, c.lowered) << c.rate;
    }
}

// Over a sweep of delays (the window's 1 / delay, 15 digits), every image shows within
// 0.1 % of the asked time, the header rate is playable and the frame count fits.
TEST(Rate, EveryDelayWithinTolerance) {
    for (double delay = 0.01; delay < 300; delay *= 1.0137) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", 1 / delay);
        const double rate = *parse_number(text);
        for (std::uint32_t images : {1u, 100u, 5000u}) {
            if (images == 5000 && delay > 2) continue;  // 13 frames per image: not always enough
            const Timing t = plan_timing(rate, images);
            EXPECT_LE(t.error(), 0.001) << "delay " << delay << " images " << images;
            EXPECT_GE(t.rate_field, 3);
            EXPECT_LE(t.rate_field, 0x7FFF);
            EXPECT_LE(std::uint64_t(t.hold) * images, 65535u);
        }
    }
}

TEST(Rate, ClosestWhenTheFrameLimitBinds) {
    // 1000 s per image needs at least 43 frames per image for 0.1 %; 5000 images allow 13.
    const Timing t = plan_timing(0.001, 5000);
    EXPECT_LE(t.hold, 13u);
    EXPECT_GT(t.error(), 0.001);
    EXPECT_LT(t.error(), 0.03);
    const Timing slowest = plan_timing(1e-300, 1);
    EXPECT_EQ(slowest.rate_field, 1);  // 1/256 fps with the most frames that fit
    EXPECT_EQ(slowest.hold, 65535u);
}

TEST(CommandLine, AcceptedForms) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> inputs;
        std::string output;
        double rate;
        bool embed;
    } cases[] = {
        {{"-r", "2", "a.png", "b.png", "-o", "out.swf"}, {"a.png", "b.png"}, "out.swf", 2, false},
        {{"a.png", "-o", "a.swf"}, {"a.png"}, "a.swf", 1, false},
        {{"-o", "x.swf", "a.png", "-r", "0,25", "b.png"}, {"a.png", "b.png"}, "x.swf", 0.25, false},
        {{"--rate=3", "--output=o.swf", "--embed-png", "a.png"}, {"a.png"}, "o.swf", 3, true},
        {{"-r4", "-oo.swf", "a.png"}, {"a.png"}, "o.swf", 4, false},
        {{"-o", "o.swf", "--", "-r", "-o"}, {"-r", "-o"}, "o.swf", 1, false},
        {{"-", "-o", "o.swf"}, {"-"}, "o.swf", 1, false},
    };
    for (const Case& c : cases) {
        Options o;
        ASSERT_EQ(parse_command_line(c.args, o), Command::kConvert);
        EXPECT_EQ(o.inputs, c.inputs);
        EXPECT_EQ(o.output, c.output);
        EXPECT_EQ(o.rate, c.rate);
        EXPECT_EQ(o.embed_png, c.embed);
    }
    Options o;
    EXPECT_EQ(parse_command_line({"a.png", "--help", "-r", "x"}, o), Command::kHelp);
    EXPECT_EQ(parse_command_line({"--version"}, o), Command::kVersion);
}

TEST(CommandLine, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string subject, reason_part;
    } cases[] = {
        {{"-r", "0", "a.png", "-o", "o.swf"}, "-r 0", "more than 0"},
        {{"-r", "-1", "a.png", "-o", "o.swf"}, "-r -1", "more than 0"},
        {{"-r", "abc", "a.png", "-o", "o.swf"}, "-r abc", "not a number"},
        {{"-r", "1e999", "a.png", "-o", "o.swf"}, "-r 1e999", "too large"},
        {{"a.png", "-o", "o.swf", "-r"}, "-r", "missing"},
        {{"a.png", "-o"}, "-o", "missing"},
        {{"a.png", "-x", "-o", "o.swf"}, "-x", "unknown option"},
        {{"a.png", "--rates=2", "-o", "o.swf"}, "--rates=2", "unknown option"},
        {{"-o", "o.swf"}, "", "no input"},
        {{"a.png"}, "", "no output"},
        {{"a.png", "-o", "a.swf", "-o", "b.swf"}, "-o", "twice"},
        {{"-r", "1", "-r", "2", "a.png", "-o", "a.swf"}, "-r", "twice"},
    };
    for (const Case& c : cases) {
        Options o;
        try {
            parse_command_line(c.args, o);
            ADD_FAILURE() << "accepted: " << c.subject;
        } catch (const UsageError& e) {
            EXPECT_EQ(e.subject, c.subject);
            EXPECT_NE(e.reason.find(c.reason_part), std::string::npos) << e.reason;
        }
    }
}
