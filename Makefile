# Thin front for CMake. `make run` starts the game, `make test` runs every test headless.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= 2

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/game && ./tarvelo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || true; done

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
