// The commands of movra-dump. Each returns the process exit status.
#pragma once

#include <cstdint>
#include <string>

namespace zet::dump {

int runInfo(const std::string& movie);

struct VideoOptions {
  bool alpha = false;
  std::uint32_t scaleMode = 0;  // as the open flags' bits 28..30: 0 the file's, 7 none
};
int runVideo(const std::string& movie, const std::string& output, const VideoOptions& options);

// Frame `number` (from 1) as a binary PPM (P6).
int runFrame(const std::string& movie, std::uint32_t number, const std::string& output, const VideoOptions& options);

int runAudio(const std::string& movie, std::uint32_t track, const std::string& output);

}  // namespace zet::dump
