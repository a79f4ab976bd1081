# Thin wrapper over CMake: every target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GEN        := -G Ninja
CMAKE_ARGS ?=

.PHONY: deps build play test test-fast test-asan bench levels install clean web web-deps serve-web test-web web-size

deps:
	@bash tools/deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/inkshield $(ARGS)

# The plain suite, then the same suite under AddressSanitizer and UBSan, then the page in a browser.
test: test-fast test-asan test-web

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DINK_SANITIZE=ON $(CMAKE_ARGS)

SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-asan: deps $(ASAN_BUILD)/build.ninja
	$(SAN_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) -LE slow

BENCH_BUILD ?= build-release
bench: deps
	cmake -S . -B $(BENCH_BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" $(BENCH_ARGS); done

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

levels: build
	./$(BUILD)/inkshield check $(ARGS)

# The web build: libraries from Debian's source packages (cached in ~/.cache/inkshield-web),
# then the page in $(WEB_BUILD)/page. `make serve-web HOST=0.0.0.0` serves it to the network.
WEB_BUILD ?= build-web
HOST      ?= 127.0.0.1
PORT      ?= 8080

web-deps:
	@bash tools/web/deps.sh

web: deps web-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target ink_audio web_touch_plan -j $(JOBS)
	JOBS=$(JOBS) bash tools/web/build.sh $(BUILD) $(WEB_BUILD)

serve-web: web
	python3 tools/web/serve.py --dir $(WEB_BUILD)/page --host $(HOST) --port $(PORT)

web-size: web
	@python3 tools/web/bundle_size.py $(WEB_BUILD)/page

test-web: web
	@python3 tools/web/bundle_size.py $(WEB_BUILD)/page
	node tests/web/browser_test.mjs --page $(WEB_BUILD)/page --plan ./$(BUILD)/tools/web_touch_plan

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
