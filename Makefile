# The two entry points of README.md. Both install what they need first.
.PHONY: deps build run test unit asan fuzz live bench package

deps:
	@tools/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

run: build
	./build/dev/src/corvane

# Every test: the optimised build (unit and live tests), the sanitizer build (unit tests)
# and a bounded fuzzing run.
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

# The Debian package, in build/dev: corvane_1.0.0_<arch>.deb
package: build
	cmake --build --preset dev --target package

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	bench/run.sh build/bench
