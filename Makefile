# Parlino: `make run` builds and starts the program, `make test` builds and runs every test,
# `make package` builds the Debian package. All install the Debian packages they need first.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev libcurl4-openssl-dev \
            libjpeg-dev libgif-dev libgtest-dev libgmock-dev libbenchmark-dev \
            desktop-file-utils appstream dpkg-dev file

# Only the benchmarks compare against these; make test builds without them.
BENCH_PACKAGES := libpugixml-dev libtinyxml2-dev curl python3

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps bench-deps build run test bench package clean

deps bench-deps:
	@missing=""; \
	for p in $(if $(filter bench-deps,$@),$(BENCH_PACKAGES),$(PACKAGES)); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "Parlino needs a desktop: set DISPLAY or WAYLAND_DISPLAY, or start it as 'xvfb-run -a ./$(BUILD)/parlino'."; \
	  exit 1; \
	fi
	./$(BUILD)/parlino

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The .deb lands in $(BUILD)/; its dependencies come from dpkg-shlibdeps.
package: build
	cd $(BUILD) && cpack -G DEB

# The peers are found when CMake configures, so a build folder made before they were installed
# is configured again.
bench: bench-deps deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	python3 bench/run_bench.py $(BUILD)

clean:
	rm -rf $(BUILD)
