/*
 * Walks AAC frames from header to header: each header gives its frame's length and so the place of
 * the next, and no audio is decoded. Both public functions skip a leading ID3v2 tag first, move
 * the stream's position as they read, and leave it at 0.
 */
#include "core/tags/adts_stream.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

namespace qlm::adts {

namespace {

constexpr int sampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                               22050, 16000, 12000, 11025, 8000,  7350};

struct FrameHeader {
  long length = 0;
  int sampleRate = 0;
  int samples = 0;
};

std::optional<FrameHeader> readHeader(TagLib::IOStream& stream, long offset) {
  stream.seek(offset);
  const TagLib::ByteVector b = stream.readBlock(7);
  if (b.size() < 7) return std::nullopt;
  const auto u = [&](int i) { return static_cast<unsigned char>(b[i]); };
  if (u(0) != 0xFF || (u(1) & 0xF6) != 0xF0) return std::nullopt;  // sync word, layer 0
  const int rateIndex = (u(2) >> 2) & 0x0F;
  // The 13-bit length, header included, spans three bytes: low bits 0, then 0x2E, then 0x7F give
  // 46 * 8 + 3 = 371.
  const long length = (static_cast<long>(u(3) & 0x03) << 11) | (u(4) << 3) | (u(5) >> 5);
  // The rate table has 13 entries, and a length of 0 would keep durationMs on the same frame
  // forever.
  if (rateIndex >= 13 || length < 7) return std::nullopt;
  return FrameHeader{length, sampleRates[rateIndex], 1024 * ((u(6) & 0x03) + 1)};
}

/// Where the audio starts: after an ID3v2 tag when one leads the file.
long audioStart(TagLib::IOStream& stream) {
  stream.seek(0);
  const TagLib::ByteVector h = stream.readBlock(10);
  if (h.size() < 10 || !h.startsWith("ID3")) return 0;
  long size = 0;
  // Each size byte carries 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257.
  for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(h[i]) & 0x7F);
  const bool footer = static_cast<unsigned char>(h[5]) & 0x10;
  return 10 + size + (footer ? 10 : 0);
}

}  // namespace

bool isAdts(TagLib::IOStream& stream) {
  const long start = audioStart(stream);
  const auto first = readHeader(stream, start);
  // A second header right after the first rules out a stray sync word.
  const bool found = first && readHeader(stream, start + first->length).has_value();
  stream.seek(0);
  return found;
}

std::optional<long long> durationMs(TagLib::IOStream& stream) {
  long offset = audioStart(stream);
  long long samples = 0;
  int rate = 0;
  while (const auto header = readHeader(stream, offset)) {
    samples += header->samples;
    rate = header->sampleRate;
    offset += header->length;
  }
  stream.seek(0);
  if (rate == 0) return std::nullopt;
  // The last frame's rate applies to the whole sum: 100 frames of 1024 samples at 44100 give 2321
  // ms, rounded down.
  return samples * 1000 / rate;
}

}  // namespace qlm::adts
