# Thin front for CMake. `make run` builds the game alone and starts it, `make test` builds everything
# and runs every test headless, `make install` installs it under PREFIX (and DESTDIR), `make package`
# builds its Debian package.
# `make test-asan` and `make test-tsan` run suites built with sanitizers; `make fuzz` fuzzes the file
# loaders. `.ci/run` runs all of these as CI does.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= 2
# Tests run at a time by `make test` (CI runs more than the cores: many tests wait on windows).
TEST_JOBS ?= $(JOBS)
PREFIX ?= /usr/local
DESTDIR ?=
# The build folder's private XDG_RUNTIME_DIR (made 0700 when it is configured): Qt warns at every
# start when the variable is not set, as it is not on a machine with no login session.
RUNTIME_DIR = $(abspath $(BUILD))/xdg-runtime

.PHONY: all deps configure build run test test-asan test-tsan bench install package clean

all: build

deps:
	@scripts/install-deps

# Configures once, and again from scratch whenever CMAKE_FLAGS differ from the flags the build
# folder was configured with, so a changed flag is never silently ignored.
configure:
	@if [ ! -f "$(BUILD)/build.ninja" ] || [ "$$(cat "$(BUILD)/.cmake-flags" 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  rm -f "$(BUILD)/CMakeCache.txt"; \
	  cmake -S . -B "$(BUILD)" -G Ninja $(CMAKE_FLAGS) && printf '%s' "$(CMAKE_FLAGS)" > "$(BUILD)/.cmake-flags"; \
	fi

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only what the game needs (the program and its runtime folder, the CMake target
# tarvelo_runtime), not the tests and benchmarks, and starts it: it opens a window, so it needs a
# desktop session (or `xvfb-run make run`). Without a session's XDG_RUNTIME_DIR the game gets the
# build folder's private one, which keeps Qt from warning that there is none.
run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target tarvelo_runtime
	cd $(BUILD)/game && XDG_RUNTIME_DIR="$${XDG_RUNTIME_DIR:-$(RUNTIME_DIR)}" ./tarvelo

# The environment of a headless run. The sanitizer options matter only to a sanitizer build
# (CMAKE_FLAGS with -DTARVELO_SANITIZE=ON): LSAN_OPTIONS names what system libraries keep until the
# process ends, and UBSan stops at its first report so that the test fails.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$(RUNTIME_DIR) \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer-suppressions.txt:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(TEST_JOBS)

# The unit and window suites with AddressSanitizer and UBSan in build-asan, and the suites that
# start threads with ThreadSanitizer in build-tsan; only what those tests run is built there.
test-asan: build
	PLAIN_BUILD=$(BUILD) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run-sanitized asan
test-tsan: build
	PLAIN_BUILD=$(BUILD) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run-sanitized tsan

# Every benchmark program in turn; the first that fails stops the run and fails it.
bench: build
	@set -e; export XDG_RUNTIME_DIR=$(RUNTIME_DIR); \
	  for b in $(BUILD)/bench/bench_*; do if [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; done

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

# libFuzzer runs of the file loaders (settings, registry, pictures, rules files) in a clang build
# folder of their own: FUZZ_SECONDS each, or until FUZZ_RUNS executions when given; FUZZ_TARGETS
# picks some of fuzz_settings fuzz_registry fuzz_images fuzz_rtf; FUZZ_JOBS runs that many at once.
# Fails when a fuzzer finds a fault. CI runs each for 30 s; long runs are for here.
FUZZ_SECONDS ?= 120
FUZZ_RUNS ?=
FUZZ_TARGETS ?=
FUZZ_JOBS ?= 1
.PHONY: fuzz
fuzz: deps
	@scripts/install-fuzz-deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_TARGETS="$(FUZZ_TARGETS)" JOBS=$(JOBS) FUZZ_JOBS=$(FUZZ_JOBS) \
	  scripts/run-fuzz build-fuzz
