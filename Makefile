# Thin front for CMake. `make run` starts the game, `make test` runs every test headless,
# `make install` installs it under PREFIX (and DESTDIR), `make package` builds its Debian package.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= 2
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test bench install package clean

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

run: build
	cd $(BUILD)/game && ./tarvelo

# The environment of a headless run. LSAN_OPTIONS matters only to a sanitizer build (CMAKE_FLAGS with
# -DTARVELO_SANITIZE=ON): it names what system libraries keep until the process ends.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer-suppressions.txt:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

# Every benchmark program in turn; the first that fails stops the run and fails it.
bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do if [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; done

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

# libFuzzer runs of the file loaders (settings, registry, pictures, rules files) in a clang build
# folder of their own: FUZZ_SECONDS each, or until FUZZ_RUNS executions when given; FUZZ_TARGETS
# picks some of fuzz_settings fuzz_registry fuzz_images fuzz_rtf. Fails when a fuzzer finds a fault.
FUZZ_SECONDS ?= 120
FUZZ_RUNS ?=
FUZZ_TARGETS ?=
.PHONY: fuzz
fuzz: deps
	@scripts/install-fuzz-deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_TARGETS="$(FUZZ_TARGETS)" JOBS=$(JOBS) \
	  scripts/run-fuzz build-fuzz
