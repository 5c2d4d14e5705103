// embed_assets --root DIR --output FILE --header HEADER --function NAME
//              [--skip NAME]... [--script-hash KEY]...
//
// Walks DIR and writes a C++ source whose function NAME returns the asset store of every file
// in it: key "/" + relative path, body Brotli-compressed. --skip leaves out a top-level entry
// of DIR (the folder's own build files); --script-hash adds the hash of the file under KEY to
// the global hash list.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "encode.hpp"
#include "source_writer.hpp"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path root, output;
  std::string header, function;
  std::set<std::string> skip;
  std::vector<std::string> script_hashes;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; i += 2) {
    std::string flag = argv[i];
    if (i + 1 >= argc) throw std::runtime_error(flag + " needs a value");
    std::string value = argv[i + 1];
    if (flag == "--root") {
      options.root = value;
    } else if (flag == "--output") {
      options.output = value;
    } else if (flag == "--header") {
      options.header = value;
    } else if (flag == "--function") {
      options.function = value;
    } else if (flag == "--skip") {
      options.skip.insert(value);
    } else if (flag == "--script-hash") {
      options.script_hashes.push_back(value);
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (options.root.empty() || options.output.empty() || options.header.empty() ||
      options.function.empty()) {
    throw std::runtime_error("--root, --output, --header and --function are required");
  }
  return options;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return text.str();
}

// Every regular file under the root, by key; a map keeps the output independent of the order
// in which the file system lists a folder.
std::map<std::string, std::string> read_folder(const Options& options) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(options.root); it != fs::end(it); ++it) {
    fs::path relative = it->path().lexically_relative(options.root);
    if (it.depth() == 0 && options.skip.contains(relative.string())) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) throw std::runtime_error("not a file: " + it->path().string());
    std::string key = "/";
    key += relative.generic_string();
    files.emplace(std::move(key), read_file(it->path()));
  }
  if (files.empty()) throw std::runtime_error("no files in " + options.root.string());
  return files;
}

void write_atomically(const fs::path& path, const std::string& text) {
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = parse_options(argc, argv);
    auto files = read_folder(options);

    std::vector<embed_assets::Entry> entries;
    for (const auto& [key, text] : files)
      entries.push_back({key, embed_assets::brotli_compress(text)});

    std::vector<std::string> hashes;
    for (const auto& key : options.script_hashes) {
      auto file = files.find(key);
      if (file == files.end()) throw std::runtime_error("no file " + key + " to hash");
      hashes.push_back(embed_assets::script_hash_source(file->second));
    }

    write_atomically(options.output,
                     embed_assets::asset_source(options.header, options.function, entries, hashes));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "embed_assets: " << e.what() << "\n";
    return 1;
  }
}
