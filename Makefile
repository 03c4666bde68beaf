# Parlino: `make run` builds and starts the program, `make test` builds and runs every test,
# `make package` builds the Debian package. All install the Debian packages they need first.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# The local translation engine and its language pairs: English-Spanish, English-Catalan,
# French-Spanish and Spanish-Portuguese. `make run` starts the engine; its tests start their own.
APERTIUM_PACKAGES := apertium-apy apertium-eng-spa apertium-eng-cat apertium-fr-es apertium-es-pt

# The dictionary server and the FreeDict dictionaries between the Apertium pairs' languages
# (Debian 12 has none between Catalan and the others) and of English-German both ways. `make run` starts dictd; its tests
# start their own, with databases made by dictfmt and dictzip.
DICT_PACKAGES := dictd dictfmt dictzip dict-freedict-eng-deu dict-freedict-deu-eng dict-freedict-eng-spa \
                 dict-freedict-spa-eng dict-freedict-eng-fra dict-freedict-fra-eng dict-freedict-eng-por \
                 dict-freedict-por-eng dict-freedict-fra-spa dict-freedict-spa-por dict-freedict-por-spa

PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev libcurl4-openssl-dev \
            libjpeg-dev libgif-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
            desktop-file-utils appstream dpkg-dev file \
            libtesseract-dev tesseract-ocr-eng tesseract-ocr-spa tesseract-ocr-fra \
            tesseract-ocr-cat tesseract-ocr-por fonts-dejavu-core \
            xvfb xclip xdotool libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev dbus-daemon libcld2-dev \
            sway xwayland wtype wl-clipboard grim xdg-desktop-portal-wlr xdg-desktop-portal-gtk \
            qt6-wayland pipewire qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin \
            speech-dispatcher speech-dispatcher-espeak-ng at-spi2-core python3-pyatspi \
            libsqlite3-dev sqlite3 \
            curl python3 $(APERTIUM_PACKAGES) $(DICT_PACKAGES)

# Only the benchmarks compare against these; make test builds without them.
BENCH_PACKAGES := libpugixml-dev libtinyxml2-dev curl python3

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := cmake make clang libclang-rt-14-dev
FUZZ_TARGETS := $(notdir $(basename $(wildcard fuzz/fuzz_*.cpp)))

.PHONY: deps bench-deps fuzz-deps install-packages build run test bench package clean \
        fuzz-build fuzz fuzz-replay

deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES_WANTED="$(PACKAGES)"

bench-deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES_WANTED="$(BENCH_PACKAGES)"

fuzz-deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES_WANTED="$(FUZZ_PACKAGES)"

install-packages:
	@missing=""; \
	for p in $(PACKAGES_WANTED); do \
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

# Starts the local Apertium engine unless one answers on 127.0.0.1:2737 already (and stops it
# again afterwards), the same for dictd on 127.0.0.1:2628, then Parlino in run/, whose
# config.xml is made on the first run.
run: build
	@bash tools/run.sh ./$(BUILD)/parlino run

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The .deb lands in $(BUILD)/; its dependencies come from dpkg-shlibdeps.
package: build
	cd $(BUILD) && cpack -G DEB
	@echo "Installs /usr/bin/parlino, its menu entry, icons and AppStream data under /usr/share;"
	@echo "each user's config.xml and answer page go to ~/.local/share/parlino, settings to ~/.config."

# The peers are found when CMake configures, so a build folder made before they were installed
# is configured again.
bench: bench-deps deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	python3 bench/run_bench.py $(BUILD)

# Fuzz targets: a clang build of their own under $(FUZZ_BUILD)/, apart from the g++ build above.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++

fuzz-build: fuzz-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each target fuzzes for FUZZ_SECONDS; an input that takes over 10 s counts as a hang. New inputs
# go to $(FUZZ_BUILD)/corpus/<target>/, crashes to $(FUZZ_BUILD)/crashes/; the checked-in seeds
# under fuzz/corpus/ are only read.
fuzz: fuzz-build
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  dict=""; [ -f fuzz/$$t.dict ] && dict="-dict=fuzz/$$t.dict"; \
	  ./$(FUZZ_BUILD)/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 $$dict \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t \
	    || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "Crashes or failed properties in:$$failed"; exit 1; fi

# Runs every target once over each of its checked-in inputs, with no new fuzzing.
fuzz-replay: fuzz-build
	@set -e; for t in $(FUZZ_TARGETS); do \
	  log=$(FUZZ_BUILD)/replay-$$t.log; \
	  if ./$(FUZZ_BUILD)/$$t -runs=0 -timeout=10 fuzz/corpus/$$t >$$log 2>&1; then \
	    echo "$$t: $$(ls fuzz/corpus/$$t | wc -l) inputs replayed"; \
	  else \
	    cat $$log; echo "$$t: FAILED on its corpus"; exit 1; \
	  fi; \
	done

clean:
	rm -rf $(BUILD)
