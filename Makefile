# The two entry points of README.md. Both install what they need first.
.PHONY: deps build run test unit asan fuzz live bench soak package windows

deps:
	@tools/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

run: build
	./build/dev/src/corvane

# The Windows x86-64 program, cross-built with mingw-w64: build/windows/src/corvane.exe
windows: deps
	cmake --preset windows
	cmake --build --preset windows

# Every test: the optimised build (unit and live tests), the sanitizer build (unit tests),
# a bounded fuzzing run, and the Windows program's tests under Wine.
test: deps
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev -j2
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j2
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run.sh build/fuzz
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then \
	  cmake --preset windows && cmake --build --preset windows && ctest --preset windows -j2; \
	else \
	  echo "skipping the Windows tests: mingw-w64 or Wine is not installed on this machine"; \
	fi

# The Debian package, in build/dev: corvane_1.0.0_<arch>.deb
package: build
	cmake --build --preset dev --target package

# Hours of use in minutes, on a private Xvfb display; not part of `make test`. CYCLES=n sets how
# many cycles (the default takes about 10 minutes here).
soak: build
	cmake --build --preset dev --target soak_bench
	tests/live/with-xvfb.sh build/dev/bench/soak/soak_bench $(CYCLES)

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	bench/run.sh build/bench
