# Quick start: `make run` builds and starts the window, `make test` runs the whole suite.
#   make          build set of packages; builds only velmora and png2swf
#   make run      the same, then starts the window
#   make test     adds the test set of packages; builds everything; runs CTest
#   make install  builds the programs and installs them under DESTDIR/PREFIX (default /usr/local)
#   make uninstall  removes what make install put under DESTDIR/PREFIX
#   make deb      a Debian package of the programs, checked with lintian, left in BUILD_DIR
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# CI builds treat warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)
JOBS ?= $(shell nproc)
PROGRAMS = velmora png2swf

CMAKE_CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVELMORA_WERROR=$(WERROR)

.PHONY: all deps deps-test configure configure-all programs build run test bench install uninstall deb clean

all: programs

deps:
	@scripts/install-deps.sh build

# The test suite builds and checks the Debian package too.
deps-test:
	@scripts/install-deps.sh build test deb

# A first configure without the test packages leaves the tests out; `make test` turns them on.
configure: deps
	@$(CMAKE_CONFIGURE) $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null

configure-all: deps-test
	@$(CMAKE_CONFIGURE) -DBUILD_TESTING=ON >/dev/null

programs: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PROGRAMS)

build: configure-all
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: programs
	$(BUILD_DIR)/velmora

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in bench/*.sh; do echo "== $$b"; BUILD_DIR=$(abspath $(BUILD_DIR)) bash $$b || exit 1; done

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(or $(PREFIX),/usr/local)

uninstall:
	@DESTDIR="$(DESTDIR)" scripts/uninstall.sh $(BUILD_DIR) $(or $(PREFIX),/usr/local)

# A Debian package of the installed files, checked with lintian, kept in BUILD_DIR.
deb: programs
	@scripts/install-deps.sh deb
	@scripts/build-deb.sh $(BUILD_DIR) $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
