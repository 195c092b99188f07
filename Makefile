# A thin front to CMake presets and npm. Every target that builds runs the set-up first.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: all setup ui build run test test-cpp test-ui test-e2e lint format bench fuzz package clean

all: build

setup:
	@tools/setup.sh

ui: setup
	@if [ -f ui/package.json ]; then cd ui && npm run --silent build; fi

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json
	@cmake --preset $(PRESET) >/dev/null

build: ui $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/pellora

test: build
	@$(MAKE) --no-print-directory test-cpp test-ui test-e2e

test-cpp:
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-ui:
	@if [ -f ui/package.json ]; then cd ui && npm run --silent test; fi

test-e2e:
	@if [ -x tests/e2e/run ]; then tests/e2e/run $(BUILD)/bin; fi

lint: setup
	@tools/lint.sh

format: setup
	@tools/format.sh

# libFuzzer on the parsers of outside input; FUZZ_SECONDS per target, outside `make test`.
fuzz: setup
	@tools/fuzz.sh

bench: build
	@if [ -x $(BUILD)/bin/pellora-bench ]; then $(BUILD)/bin/pellora-bench; fi

# The update package: a tar.gz of the bundle folder's own files (see docs/releasing.md).
package: build
	@version=$$(node -p "require('./config/app.json').version") && \
	  tar -czf $(BUILD)/pellora-$$version.tar.gz -C $(BUILD)/bin pellora pellora-cli skills && \
	  echo "$(BUILD)/pellora-$$version.tar.gz"

clean:
	rm -rf build ui/dist
