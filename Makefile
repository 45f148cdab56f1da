# The two commands of the README, `make run` and `make test`, and the longer
# checks of docs/testing.md: `make fuzz`, `make bench`.
BUILD_DIR ?= build
FUZZ_BUILD_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DZENTROVA_WERROR=ON
endif

.PHONY: all setup build run test bench fuzz-build fuzz fuzz-merge clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/demo.sh $(BUILD_DIR)
	@cd demo && $(abspath $(BUILD_DIR))/zentrova

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash bench/run_all.sh $(BUILD_DIR)

fuzz-build:
	@bash scripts/setup.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD_DIR) -DZENTROVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)

# Each target for FUZZ_SECONDS on fuzz/corpus/<name>/ (FUZZ_TARGETS: some).
fuzz: fuzz-build
	@bash fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-merge: fuzz-build
	@bash fuzz/run.sh --merge $(FUZZ_BUILD_DIR) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
