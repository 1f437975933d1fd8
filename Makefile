# The two commands of the README, and a few helpers around them.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build play test test-unit test-asan bench soak clean deb package screenshots video web windows docs

all: build

deps:
	@scripts/deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

# Everything, the tests and benchmarks too (also in a build folder that make play set up).
build: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DVANTU_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The game in a window, run from the folder that holds our information file. Installs
# only what playing needs and builds only the game; the build's output goes to
# $(BUILD)/play-build.log and is shown only when the build fails.
play:
	@scripts/deps play
	@mkdir -p $(BUILD)
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTU_TESTS=OFF \
	  $(CMAKE_FLAGS) >$(BUILD)/play-build.log 2>&1 || { cat $(BUILD)/play-build.log; exit 1; }
	@echo "Building the game ($(BUILD)/play-build.log) ..."
	@cmake --build $(BUILD) -j $(JOBS) --target vantu6 >>$(BUILD)/play-build.log 2>&1 || \
	  { tail -n 40 $(BUILD)/play-build.log; exit 1; }
	$(abspath $(BUILD))/games/vantu6/vantu6

# The browser build: build-web/site/ (a static folder to serve), the same site as one
# archive for a static host (build-web/vantu6-site.zip) and build-web/node/vantu6.js
# (the same game for node: node --no-experimental-fetch build-web/node/vantu6.js --headless ...).
# Installs emscripten, and Chromium and puppeteer-core for the browser tests; the page's
# icon comes from the native build's icon tool.
WEB_BUILD ?= build-web
WEB_OPT   ?= -O2
web: deps $(BUILD)/CMakeCache.txt
	@scripts/web-deps
	cmake --build $(BUILD) -j $(JOBS) --target vantu6_icons
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="$(WEB_OPT) -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$(WEB_OPT)" \
	  -DVANTU_WERROR=$(if $(CI),ON,OFF) -DVANTU_ICON_DIR=$(abspath $(BUILD))/icons
	cmake --build $(WEB_BUILD) -j $(JOBS)

# The Windows build: $(WINDOWS_BUILD)/vantu6-windows.zip (vantu6.exe, statically linked,
# with the information file, the fonts, README.txt and the licences), cross-built with
# Debian's mingw-w64; scripts/windows-deps installs it and Wine, and builds SDL2 and
# libpng for Windows from Debian's source packages once, into $(WINDOWS_BUILD)/deps/prefix.
# The icon comes from the native build's icon tool; the tests (label windows) run under Wine.
WINDOWS_BUILD ?= build-windows
windows:
	@scripts/deps play
	@scripts/windows-deps $(WINDOWS_BUILD)/deps/prefix
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTU_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vantu6_icons vantu6_window_icon
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DVANTU_WINDOWS_PREFIX=$(abspath $(WINDOWS_BUILD))/deps/prefix -DVANTU_ICON_DIR=$(abspath $(BUILD))/icons \
	  -DVANTU_WERROR=$(if $(CI),ON,OFF) -DVANTU_TESTS=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Every test: unit, headless game scenarios, the window under Xvfb, the web builds against
# the native one and in headless Chromium, the Windows build under Wine (label windows),
# then the sanitizer build.
test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTU_WERROR=$(if $(CI),ON,OFF) -DVANTU_TESTS=ON \
	  -DVANTU_WEB_BUILD=$(abspath $(WEB_BUILD)) -DVANTU_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) $(CMAKE_FLAGS)
	$(MAKE) web
	$(MAKE) windows
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) test-asan

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANTU_SANITIZE=ON -DVANTU_WITH_SDL=OFF -DVANTU_WERROR=$(if $(CI),ON,OFF) -DVANTU_TESTS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900 -L sanitize

# A long soak of random keys and seeds under the sanitizers (RUNS, MAX_MS, SEED: scripts/soak).
soak: deps
	ASAN_BUILD=$(ASAN_BUILD) scripts/soak

# The performance report: one table (bench/README.md says how each figure is measured);
# BENCH_FLAGS=--play-s 20 gives a shorter window run, --no-window leaves it out. The web
# build's row is there when make web has built $(WEB_BUILD).
BENCH_FLAGS ?=
bench: build
	python3 bench/report.py --build $(BUILD) --web-build $(WEB_BUILD) $(BENCH_FLAGS)

# (The Windows build's libraries, built once from Debian's sources, stay: rm -rf
# $(WINDOWS_BUILD) builds them again.)
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)/CMakeCache.txt $(WINDOWS_BUILD)/vantu6-windows*

# The Debian package: a build of its own with the /usr prefix, so the data folder the
# program looks in is the one the package fills. The .deb lands in $(DEB_BUILD)/.
DEB_BUILD ?= build-deb
deb: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVANTU_TESTS=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS) --target vantu6 vantu6_icons vantu6_man
	cd $(DEB_BUILD) && cpack -G DEB
package: deb

# The man page's and the README's option, key, settings and exit-status blocks, written
# from the option table (a test fails while they differ).
docs: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vantu6_docs
	./$(BUILD)/tools/vantu6_docs dist/vantu6.6 README.md

# The README's screenshots, from headless demos, into docs/screenshots/.
screenshots: build
	scripts/screenshots $(BUILD)/games/vantu6/vantu6 docs/screenshots

# The README's video: the first 10 s of the stage demo, headless (a fixed seed), at the
# picture's own size; --max-ms ends the run with its status 3.
video: build
	@mkdir -p docs/video
	$(BUILD)/games/vantu6/vantu6 --headless --seed 1 --skip-opening --input scripts/demos/stage.keys \
	  --max-ms 10000 --video docs/video/stage.webm --video-scale 1 || [ $$? -eq 3 ]
