#include "core/audio/engine_options.h"

#include <QStringList>

namespace qlm {
namespace {

QString lavfOptions() {
  const QStringList protocols{"udp", "rtp", "tcp", "tls", "data", "file", "http", "https", "crypto"};
  return QStringList{"seg_max_retry=5", "strict=experimental", "allowed_extensions=ALL",
                     "protocol_whitelist=[" + protocols.join(',') + "]"}
      .join(',');
}

}  // namespace

EngineOptions playbackEngineOptions(const QString& audioOutput) {
  // "cache-on-disk" is left out: without a cache folder libmpv only logs errors for it, and
  // "subs-fallback" is unknown to libmpv 0.35. Neither matters for audio.
  EngineOptions options{
      {"vid", "no"},
      {"idle", "yes"},
      {"pause", "yes"},
      {"keep-open", "yes"},
      {"audio-display", "no"},
      {"network-timeout", "5"},
      {"cache", "yes"},
      {"hr-seek", "yes"},
      {"hr-seek-framedrop", "no"},
      {"demuxer-max-bytes", "33554432"},
      {"demuxer-max-back-bytes", "33554432"},
      {"demuxer-lavf-o", lavfOptions()},
      {"vo", "null"},
      {"osc", "no"},
      {"osd-level", "0"},
      {"sub-ass", "no"},
      {"sub-visibility", "no"},
      {"secondary-sub-visibility", "no"},
      {"subs-with-matching-audio", "yes"},
      {"scale", "bilinear"},
      {"dscale", "bilinear"},
      {"dither", "no"},
      {"correct-downscaling", "no"},
      {"linear-downscaling", "no"},
      {"sigmoid-upscaling", "no"},
      {"hdr-compute-peak", "no"},
      // libmpv runs its built-in scripts (the web address resolver, the statistics overlay, the
      // console) and any in its scripts folder on threads of their own, and asks the resolver about
      // every file it opens: a player of audio files from its library uses none of them.
      {"load-scripts", "no"},
      {"ytdl", "no"},
      {"load-stats-overlay", "no"},
      {"load-osd-console", "no"},
      {"load-auto-profiles", "no"},
  };
  options += audioOutputOptions(audioOutput);
  return options;
}

QString audioOutputFromEnvironment() { return qEnvironmentVariable("QLM_AUDIO_OUTPUT").trimmed(); }

EngineOptions audioOutputOptions(const QString& audioOutput) {
  if (audioOutput.isEmpty()) return {};
  if (audioOutput.startsWith(QLatin1String("pcm:")))
    return {{"ao", "pcm"}, {"ao-pcm-file", audioOutput.mid(4)}, {"ao-pcm-waveheader", "yes"}};
  return {{"ao", audioOutput}};
}

}  // namespace qlm
