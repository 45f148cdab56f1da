# The two commands of the README, `make run` (the three programs only) and
# `make test`, the package
# (`make deb`), the longer checks of docs/testing.md: `make fuzz`,
# `make sanitize`, `make bench`, and `make pictures`, which makes the
# README's pictures again.
BUILD_DIR ?= build
FUZZ_BUILD_DIR ?= build-fuzz
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DZENTROVA_WERROR=ON
endif

# Sanitizer reports go to files, so that those of the programs the
# end-to-end tests start in tmux are seen too; libfaketime is preloaded
# beside ASan there.
SANITIZER_LOGS = $(abspath $(ASAN_BUILD_DIR))/sanitizer-logs
SANITIZE_ENV = ASAN_OPTIONS=verify_asan_link_order=0:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1:log_path=$(SANITIZER_LOGS)/asan \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$(SANITIZER_LOGS)/ubsan

.PHONY: all setup build programs run test check deb bench pictures fuzz-build fuzz fuzz-merge sanitize clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# zentrova, ordscan and ZVb.exe, without the tests.
programs: setup
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target programs

run: programs
	@bash scripts/demo.sh $(BUILD_DIR)
	@cd demo && $(abspath $(BUILD_DIR))/zentrova

# A test that cannot run here says why on a line "SKIPPED: ..."; ctest only
# counts it, so those lines are shown after its summary.
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  grep -h '^SKIPPED: ' Testing/Temporary/LastTest.log 2>/dev/null || true; exit $$status

# The quick loop: every test but the end-to-end runs in tmux.
check: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE e2e; status=$$?; \
	  grep -h '^SKIPPED: ' Testing/Temporary/LastTest.log 2>/dev/null || true; exit $$status

# The Debian package, in the build folder (zentrova_VERSION_ARCH.deb).
deb: build
	@cd $(BUILD_DIR) && cpack -G DEB

bench: build
	@bash scripts/setup.sh bench
	@bash bench/run_all.sh $(BUILD_DIR)

pictures: build
	@bash scripts/setup.sh pictures
	@bash scripts/pictures.sh $(BUILD_DIR) docs/pictures

fuzz-build:
	@bash scripts/setup.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD_DIR) -DZENTROVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)

# Each target for FUZZ_SECONDS on fuzz/corpus/<name>/ (FUZZ_TARGETS: some).
fuzz: fuzz-build
	@bash fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-merge: fuzz-build
	@bash fuzz/run.sh --merge $(FUZZ_BUILD_DIR) $(FUZZ_TARGETS)

sanitize: setup
	@cmake -S . -B $(ASAN_BUILD_DIR) -DZENTROVA_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@rm -rf $(SANITIZER_LOGS) && mkdir -p $(SANITIZER_LOGS)
	@cd $(ASAN_BUILD_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS); status=$$?; \
	  if [ -n "$$(ls -A $(SANITIZER_LOGS))" ]; then \
	    echo "=== sanitizer reports ($(SANITIZER_LOGS))"; cat $(SANITIZER_LOGS)/*; status=1; \
	  fi; exit $$status

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR) $(ASAN_BUILD_DIR)
