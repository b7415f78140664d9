# Developer entry points. Each target installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# `make run` opens the window (with no display, three seconds of the boot as text).
ARGS ?=

.PHONY: all deps configure build run test bench sanitize sanitize-robustness fuzz format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DQUILLON_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/quillon/quillon $(ARGS)

# A test that hangs fails after ten minutes instead of holding the whole run.
test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

# The same tests with address and undefined-behaviour sanitizers.
sanitize:
	@$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DQUILLON_SANITIZE=ON -DQUILLON_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# Only the random-memory processor runs, under the sanitizers (what CI adds to make test).
sanitize-robustness: deps
	@cmake -S . -B build-sanitize -DQUILLON_SANITIZE=ON -DQUILLON_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build-sanitize -j $(JOBS) --target test_cpu
	@build-sanitize/tests/test_cpu --gtest_filter='*Robustness*'

# The libFuzzer targets of fuzz/ (clang, with the sanitizers), FUZZ_SECONDS each.
FUZZ_SECONDS ?= 10
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The code style of .clang-format: `format` applies it, `format-check` fails on any difference.
SOURCES = $(shell git ls-files '*.cpp' '*.h')
format: deps
	@clang-format -i $(SOURCES)

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	@rm -rf build build-sanitize build-fuzz
