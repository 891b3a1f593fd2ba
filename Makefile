# Thin wrapper around CMake/CTest: the README's quick-start commands.
#   make demo   installs what is missing, builds, runs both programs on sample data
#   make test   installs what is missing, builds, runs every test (plain, ASan+UBSan, TSan) and a
#               short run of every fuzz target
JOBS        ?= $(shell nproc)
GENERATOR   := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
FUZZ_SECONDS ?= 60
FUZZ_SEED    ?= 0
export QT_QPA_PLATFORM ?= offscreen
# Every build folder shares one copy of the generated sample data (scripts/make-sample-data.sh).
SAMPLE_DATA := -DSAMPLE_DATA_DIR=$(CURDIR)/build/sample-data
# Warnings are errors in the builds that `make test` makes (WERROR=ON below), not in a plain
# `make build`: a newer compiler's new warning must not stop a user's build.
WERROR ?= OFF

.PHONY: all deps build build-asan build-tsan test test-plain test-asan test-tsan test-fuzz test-windows windows demo bench fuzz clean screenshots

all: build

deps:
	@scripts/deps.sh

build: deps
	cmake -S . -B build $(GENERATOR) $(SAMPLE_DATA) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=$(WERROR)
	cmake --build build -j $(JOBS)

# Sanitizer builds skip the benchmarks and run each test program as one test (a sanitized process
# start costs more than most cases). The TSan build holds kasolink with its tests and lmzip's engine
# with the tests of its worker threads.
build-asan: deps
	cmake -S . -B build-asan $(GENERATOR) $(SAMPLE_DATA) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DBUILD_BENCH=OFF \
	      -DTESTS_PER_PROGRAM=ON -DWERROR=$(WERROR)
	cmake --build build-asan -j $(JOBS)

build-tsan: deps
	cmake -S . -B build-tsan $(GENERATOR) $(SAMPLE_DATA) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread \
	      -DBUILD_BENCH=OFF -DTESTS_PER_PROGRAM=ON -DWERROR=$(WERROR)
	cmake --build build-tsan -j $(JOBS)

test-plain: build
	cd build && ctest $(CTEST_FLAGS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest $(CTEST_FLAGS) -LE slow

test-tsan: build-tsan
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest $(CTEST_FLAGS) -LE slow

# kasolink for Windows, cross-built with mingw-w64: build-windows-x64 (kasolink.dll, the example
# hosts, the Windows test program) and build-windows-x86 (kasolink.dll for 32-bit hosts).
# Their warnings stay warnings even for `make test`: mingw-w64's GCC 12 at -O3 warns -Wrestrict
# inside std::string where a literal is joined to a temporary string, a false alarm of that compiler.
WINDOWS_FLAGS := $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
windows: deps
	cmake -S . -B build-windows-x64 $(WINDOWS_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
	      -DKASOLINK_SIM=$(CURDIR)/build/bin/kasolink-sim
	cmake --build build-windows-x64 -j $(JOBS)
	cmake -S . -B build-windows-x86 $(WINDOWS_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
	cmake --build build-windows-x86 -j $(JOBS)

# The exports of both DLLs (objdump), and under wine the x64 DLL's export tests with the scripted
# device and against the Linux build's simulator over TCP and a COM port.
test-windows: build windows
	cd build-windows-x64 && ctest $(CTEST_FLAGS)
	cd build-windows-x86 && ctest $(CTEST_FLAGS)

# A short libFuzzer run of every target, with a fixed seed so that a CI run can be repeated.
test-fuzz:
	$(MAKE) fuzz FUZZ_SECONDS=10 FUZZ_SEED=1 WERROR=$(WERROR)

test: test-plain test-asan test-tsan test-fuzz test-windows
# A target-specific value holds for the target's prerequisites too: the builds made for these.
test test-plain test-asan test-tsan test-fuzz test-windows: WERROR = ON

demo: build
	@scripts/demo.sh

# PNGs of the archiver's window and dialogs, drawn by a real X server (Xvfb), in build/screenshots/.
screenshots: build
	rm -rf build/screenshots build/screenshots-tmp
	# The archives and folders shown live in an empty folder of their own: the extract dialog's
	# folder list then shows nothing else of the machine.
	mkdir -p build/screenshots-tmp
	xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb TMPDIR=$(CURDIR)/build/screenshots-tmp \
	    LMZIP_SCREENSHOT_DIR=$(CURDIR)/build/screenshots build/bin/lmzip_gui_test --gtest_filter='Screenshots.*:DirectSaveOverX.*'
	# The same at twice the scale (a HiDPI screen), in build/screenshots/2x/.
	xvfb-run -a -s "-screen 0 2560x2048x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 TMPDIR=$(CURDIR)/build/screenshots-tmp \
	    LMZIP_SCREENSHOT_DIR=$(CURDIR)/build/screenshots/2x build/bin/lmzip_gui_test --gtest_filter='Screenshots.*:DirectSaveOverX.*'
	@ls build/screenshots/*.png build/screenshots/2x/*.png

bench: build
	@scripts/bench.sh

fuzz: deps
	cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZ=ON -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF \
	      -DWERROR=$(WERROR)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_SEED=$(FUZZ_SEED) scripts/fuzz.sh build-fuzz

clean:
	rm -rf build build-asan build-tsan build-fuzz build-windows-x64 build-windows-x86
