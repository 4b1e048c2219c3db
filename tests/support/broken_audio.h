#pragma once
// Audio files that no decoder can play, as users find them in old folders: random bytes under an
// audio name; a FLAC file whose stream header (STREAMINFO) says nothing sensible, so that the file
// opens as FLAC but its decoder refuses it; FLAC files whose frames are damaged or gone; and a WAV
// that decodes but that the audio output will not open. Beside them, a WAV of a single sample frame,
// on which libmpv's tempo filter crashes at any speed but 1x.

#include <QString>

namespace qlm::test {

/// Writes `size` random bytes (the same for one `seed`) to `path`. Returns the path.
QString writeRandomBytes(const QString& path, int size = 64 * 1024, quint32 seed = 7);

/// Encodes a `seconds` long tone as FLAC at `path`, then zeroes the first 18 bytes of its STREAMINFO
/// (block and frame sizes, sample rate and format, length). Returns the path; fails the current test on a
/// tool error.
QString writeFlacWithBrokenStreamInfo(const QString& path, double seconds = 3);

/// Encodes a `seconds` long tone as FLAC at `path`, then overwrites its audio frames, all but the
/// first frame's header, with random bytes: the file opens as a FLAC of that length, but none of its
/// frames decodes ("invalid residual" and the like). Returns the path; fails the current test on a
/// tool error.
QString writeFlacWithDamagedFrames(const QString& path, double seconds = 30);

/// Encodes a `seconds` long tone as FLAC at `path`, then damages its frames as
/// writeFlacWithDamagedFrames does from the first frame past the middle of its frames on: the first
/// half plays, the second half does not decode. Returns the path; fails the current test on a tool
/// error.
QString writeFlacDamagedInItsSecondHalf(const QString& path, double seconds = 6);

/// Encodes a `seconds` long tone as FLAC at `path`, then overwrites 64 of every 100 bytes after its
/// metadata with random bytes drawn from `seed`: nearly every frame fails to decode, but among the
/// random bytes the decoder may take a stray frame or two, and libmpv then ends the file as played out
/// (seeds 2 and 8 do so for a 30-s tone). Returns the path; fails the current test on a tool error.
QString writeFlacWithScrambledFrames(const QString& path, quint32 seed, double seconds = 30);

/// Encodes a `seconds` long tone as FLAC at `path`, then overwrites everything after its metadata
/// with random bytes in which no frame starts: the file opens as a FLAC of that length, but its
/// reader finds nothing to decode, and no decoder error is told. Returns the path; fails the current
/// test on a tool error.
QString writeFlacWithoutFrames(const QString& path, double seconds = 30);

/// Writes a `seconds` long 100 Hz tone as a mono 16-bit WAV sampled at 1000 Hz to `path`: it decodes,
/// but libmpv's audio output (the null one too) cannot be opened at that rate. Returns the path.
QString writeWavTheOutputRefuses(const QString& path, double seconds = 3);

/// Writes a stereo 16-bit 44.1 kHz WAV holding one sample frame to `path` (as "sox -n x.wav synth 1s
/// sine 440" does). Returns the path; fails the current test on a tool error.
QString writeSingleFrameWav(const QString& path);

}  // namespace qlm::test
