// A desktop handler that takes its time to start, as a program the shell waits for may: the
// shell waits until a program it starts for a DDE conversation is ready for input, and this one
// is not until told. It writes "started ADDRESS" to OUT, waits for the file RELEASE, then takes
// input once and ends.
//
//   slow_handler OUT RELEASE ADDRESS

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  if (std::FILE* out = _wfopen(argv[1], L"ab")) {
    std::fprintf(out, "started %ls\n", argv[3]);
    std::fclose(out);
  }
  while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES)
    Sleep(50);
  // Ready for input: the shell's wait ends.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
  return 0;
}
