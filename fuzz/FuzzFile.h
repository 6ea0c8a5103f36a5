#pragma once
// The readers of settings and layout files take a path: each input is written
// to one scratch file of the process, in memory where the system allows.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

inline std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  static const std::string path = [name] {
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return (folder / (std::string(name) + "-" + std::to_string(getpid()))).string();
  }();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}
