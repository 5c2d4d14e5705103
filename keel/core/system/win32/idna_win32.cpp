#include <windows.h>

#include "system/uts46.hpp"
#include "url/idna.hpp"

namespace keel::url::idna {
namespace {

// The system's ICU (icu.dll, Windows 10 1903 and later), with our own declarations of the two
// functions used. Loaded from the system folder only, never from beside the program.
struct Uts46 {
  struct Info {
    int16_t size;
    int8_t is_transitional_different;
    int8_t reserved_b3;
    uint32_t errors;
    int32_t reserved_i2;
    int32_t reserved_i3;
  };
  using Open = void* (*)(uint32_t options, int* status);
  using NameToAscii = int32_t (*)(const void* idna, const char* name, int32_t length, char* dest,
                                  int32_t capacity, Info* info, int* status);

  NameToAscii name_to_ascii = nullptr;
  const void* idna = nullptr;
};

template <class Function>
Function find(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Opened once: ICU's UTS #46 object is immutable and safe to share between threads. Without
// ICU every non-ASCII domain is refused: no host is ever made up without it.
const Uts46& uts46() {
  static const Uts46 instance = [] {
    Uts46 loaded;
    HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!icu) return loaded;
    auto open = find<Uts46::Open>(icu, "uidna_openUTS46");
    auto name_to_ascii = find<Uts46::NameToAscii>(icu, "uidna_nameToASCII_UTF8");
    if (!open || !name_to_ascii) return loaded;
    int status = 0;
    void* idna = open(system::uts46::kOptions, &status);
    if (status > 0 || !idna) return loaded;
    loaded.name_to_ascii = name_to_ascii;
    loaded.idna = idna;
    return loaded;
  }();
  return instance;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  const Uts46& icu = uts46();
  if (!icu.idna) return std::nullopt;
  return system::uts46_to_ascii(domain, [&icu](const char* in, int32_t in_length, char* out,
                                               int32_t capacity, uint32_t& errors, int& status) {
    Uts46::Info info{sizeof(Uts46::Info), 0, 0, 0, 0, 0};
    int32_t length = icu.name_to_ascii(icu.idna, in, in_length, out, capacity, &info, &status);
    errors = info.errors;
    return length;
  });
}

}  // namespace keel::url::idna
