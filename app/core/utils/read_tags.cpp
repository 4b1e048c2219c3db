#include "core/utils/read_tags.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include "core/utils/adts_stream.h"
#include "core/utils/ape_tag_file.h"
#include "core/utils/tracked_file.h"

namespace qlm {

namespace {

QString toQString(const TagLib::String& s) { return QString::fromUtf8(s.toCString(true)); }

std::optional<QString> nonEmpty(const TagLib::String& s) {
  if (s.isEmpty()) return std::nullopt;
  return toQString(s);
}

QByteArray toBytes(const TagLib::ByteVector& v) { return QByteArray(v.data(), static_cast<int>(v.size())); }

std::optional<QString> firstOf(const TagLib::StringList& values) {
  return values.isEmpty() ? std::nullopt : nonEmpty(values.front());
}

/// The fields every format gives through TagLib's generic tag, property map and audio properties.
TagMetadata readCommon(TagLib::File& file, bool lyrics, int maxGenres) {
  TagMetadata m;
  if (const TagLib::Tag* tag = file.tag()) {
    m.title = nonEmpty(tag->title());
    m.artist = nonEmpty(tag->artist());
    m.album = nonEmpty(tag->album());
    if (tag->track() > 0) m.trackNumber = static_cast<int>(tag->track());
  }
  const TagLib::PropertyMap properties = file.properties();
  for (const TagLib::String& genre : properties["GENRE"]) {
    if (maxGenres >= 0 && m.genres.size() >= maxGenres) break;
    m.genres << toQString(genre);
  }
  if (lyrics) m.lyrics = firstOf(properties["LYRICS"]);
  if (const TagLib::AudioProperties* audio = file.audioProperties();
      audio && audio->lengthInMilliseconds() > 0)
    m.durationMs = audio->lengthInMilliseconds();
  return m;
}

void requireValid(const TagLib::File& file, const QString& path, const char* format) {
  if (!file.isValid())
    throw TagReadError(TagReadError::Kind::Parse,
                       QStringLiteral("cannot parse the tags of %1: not a valid %2 file").arg(path, format));
}

/// Vorbis comments carry lists; the library keeps the first artist, album and track number.
void takeFirstXiphValues(const TagLib::Ogg::XiphComment* xiph, TagMetadata& m) {
  if (!xiph) return;
  const auto& fields = xiph->fieldListMap();
  if (fields.contains("ARTIST")) m.artist = firstOf(fields["ARTIST"]);
  if (fields.contains("ALBUM")) m.album = firstOf(fields["ALBUM"]);
  if (fields.contains("TRACKNUMBER") && !fields["TRACKNUMBER"].isEmpty()) {
    const int n = toQString(fields["TRACKNUMBER"].front()).section('/', 0, 0).trimmed().toInt();
    m.trackNumber = n > 0 ? std::optional<int>(n) : std::nullopt;
  }
}

void takeXiphPictures(TagLib::Ogg::XiphComment* xiph, TagMetadata& m) {
  if (!xiph) return;
  for (const TagLib::FLAC::Picture* p : xiph->pictureList()) m.pictures << toBytes(p->data());
}

void takeApePicture(const TagLib::APE::Tag* ape, TagMetadata& m) {
  if (!ape || !ape->itemListMap().contains("COVER ART (FRONT)")) return;
  const TagLib::ByteVector data = ape->itemListMap()["COVER ART (FRONT)"].binaryData();
  const int nameEnd = data.find('\0');  // the item is "file name", NUL, image bytes
  if (nameEnd >= 0 && static_cast<unsigned>(nameEnd + 1) < data.size())
    m.pictures << toBytes(data.mid(nameEnd + 1));
}

/// The lyrics of ID3v2 frames that the property map leaves out: an unsynchronised lyrics frame
/// with a description, else synchronised lyrics, written as LRC lines ("[mm:ss.xx]text") when they
/// are timed in milliseconds and as plain lines when timed in MPEG frames.
std::optional<QString> id3LyricsFrames(TagLib::ID3v2::Tag& id3) {
  using namespace TagLib::ID3v2;
  for (const Frame* frame : id3.frameListMap()["USLT"])
    if (auto* uslt = dynamic_cast<const UnsynchronizedLyricsFrame*>(frame); uslt && !uslt->text().isEmpty())
      return toQString(uslt->text());
  for (const Frame* frame : id3.frameListMap()["SYLT"]) {
    auto* sylt = dynamic_cast<const SynchronizedLyricsFrame*>(frame);
    if (!sylt || sylt->synchedText().isEmpty()) continue;
    const bool timed = sylt->timestampFormat() == SynchronizedLyricsFrame::AbsoluteMilliseconds;
    QStringList lines;
    for (const SynchronizedLyricsFrame::SynchedText& entry : sylt->synchedText()) {
      QString text = toQString(entry.text);
      text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      const unsigned ms = entry.time;
      const QString stamp =
          timed ? QString::asprintf("[%02u:%02u.%02u]", ms / 60000, ms / 1000 % 60, ms % 1000 / 10)
                : QString();
      lines << stamp + text.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
  }
  return std::nullopt;
}

/// MP3 (and the tags of an ADTS stream): ID3v2 first, with the band frame before the lead
/// performer; an APEv2 or ID3v1 tag fills what ID3v2 lacks.
void takeMpegTags(TagLib::MPEG::File& f, bool getImage, TagMetadata& m) {
  TagLib::ID3v2::Tag* id3 = f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr;
  if (id3) {
    for (const char* frame : {"TPE2", "TPE1", "TOPE"}) {
      const auto& frames = id3->frameListMap()[frame];
      if (!frames.isEmpty() && !frames.front()->toString().isEmpty()) {
        m.artist = toQString(frames.front()->toString());
        break;
      }
    }
    if (!m.lyrics) m.lyrics = id3LyricsFrames(*id3);
  }
  if (!getImage) return;
  if (id3) {
    for (const TagLib::ID3v2::Frame* frame : id3->frameListMap()["APIC"])
      if (auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame))
        m.pictures << toBytes(apic->picture());
  }
  if (m.pictures.isEmpty() && f.hasAPETag()) takeApePicture(f.APETag(), m);
}

TagMetadata readMpeg(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::MPEG::File f(s, TagLib::ID3v2::FrameFactory::instance());
  requireValid(f, path, "MP3");
  TagMetadata m = readCommon(f, true, -1);
  takeMpegTags(f, getImage, m);
  return m;
}

TagMetadata readAdts(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::MPEG::File f(s, TagLib::ID3v2::FrameFactory::instance(), false);
  requireValid(f, path, "AAC");
  TagMetadata m = readCommon(f, true, -1);
  takeMpegTags(f, getImage, m);
  m.durationMs = adts::durationMs(*s);
  return m;
}

TagMetadata readFlac(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::FLAC::File f(s, TagLib::ID3v2::FrameFactory::instance());
  requireValid(f, path, "FLAC");
  TagMetadata m = readCommon(f, true, -1);
  takeFirstXiphValues(f.hasXiphComment() ? f.xiphComment() : nullptr, m);
  if (getImage)
    for (const TagLib::FLAC::Picture* p : f.pictureList()) m.pictures << toBytes(p->data());
  return m;
}

template <class OggFile>
TagMetadata readOgg(TagLib::IOStream* s, const QString& path, bool getImage) {
  OggFile f(s);
  requireValid(f, path, "Ogg");
  TagMetadata m = readCommon(f, true, -1);
  takeFirstXiphValues(f.tag(), m);
  if (getImage) takeXiphPictures(f.tag(), m);
  return m;
}

TagMetadata readMp4(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::MP4::File f(s);
  requireValid(f, path, "MP4");
  TagMetadata m = readCommon(f, true, 1);
  if (getImage && f.tag() && f.tag()->contains("covr")) {
    const auto covers = f.tag()->item("covr").toCoverArtList();
    if (!covers.isEmpty()) m.pictures << toBytes(covers.front().data());
  }
  return m;
}

template <class RiffFile>
TagMetadata readRiff(TagLib::IOStream* s, const QString& path) {
  RiffFile f(s);
  requireValid(f, path, "RIFF");
  return readCommon(f, false, 1);
}

TagMetadata readApe(TagLib::IOStream* s, long footer, bool getImage) {
  ApeTagFile f(s, footer);
  TagMetadata m = readCommon(f, true, -1);
  if (getImage) takeApePicture(f.tag(), m);
  return m;
}

/// True when the stream starts with the header of an ID3v2 tag: "ID3", a version, flags and a
/// size of four 7-bit bytes.
bool startsWithId3v2(TagLib::IOStream& s) {
  s.seek(0);
  const TagLib::ByteVector header = s.readBlock(10);
  s.seek(0);
  if (header.size() < 10 || !header.startsWith("ID3")) return false;
  const auto byte = [&](unsigned i) { return static_cast<unsigned char>(header[i]); };
  return byte(3) != 0xFF && byte(4) != 0xFF && byte(6) < 0x80 && byte(7) < 0x80 && byte(8) < 0x80 &&
         byte(9) < 0x80;
}

TagMetadata readStream(TagLib::IOStream* s, const QString& path, bool getImage) {
  using namespace TagLib;
  // Content decides, never the extension. TagLib's MP3 test looks for a frame only a short way
  // behind the first ID3v2 tag, so a file that starts with such a tag and is no other format is
  // read as MP3 too: a second tag, junk or a cut-off download before the audio leaves its tag
  // readable. A bare APEv2 tag comes last: an MP3 that also carries one is read by the MP3
  // reader, which knows both tags and the audio's length.
  if (MPEG::File::isSupported(s)) return readMpeg(s, path, getImage);
  if (FLAC::File::isSupported(s)) return readFlac(s, path, getImage);
  if (MP4::File::isSupported(s)) return readMp4(s, path, getImage);
  if (Ogg::Vorbis::File::isSupported(s)) return readOgg<Ogg::Vorbis::File>(s, path, getImage);
  if (Ogg::Opus::File::isSupported(s)) return readOgg<Ogg::Opus::File>(s, path, getImage);
  if (RIFF::WAV::File::isSupported(s)) return readRiff<RIFF::WAV::File>(s, path);
  if (RIFF::AIFF::File::isSupported(s)) return readRiff<RIFF::AIFF::File>(s, path);
  if (adts::isAdts(*s)) return readAdts(s, path, getImage);
  if (startsWithId3v2(*s)) return readMpeg(s, path, getImage);
  if (const long footer = ApeTagFile::findFooter(*s); footer >= 0) return readApe(s, footer, getImage);
  throw TagReadError(TagReadError::Kind::Unrecognised,
                     QStringLiteral("unrecognised audio file: %1").arg(path));
}

}  // namespace

TagMetadata readTags(const QString& path, bool getImage) {
  // The TagLib file objects live inside readStream; the tracked handles are closed after them,
  // on every way out, when `file` goes out of scope.
  TrackedFile file(path);
  return readStream(file.openRead(), path, getImage);
}

}  // namespace qlm
