#include "core/tags/read_tags.h"

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/oggpageheader.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>
#include <QRegularExpression>

#include <type_traits>

#include "core/tags/adts_stream.h"
#include "core/tags/aiff_text_file.h"
#include "core/tags/ape_tag.h"
#include "core/tags/artist_list.h"
#include "core/tags/cover_image.h"
#include "core/tags/metadata_repair.h"
#include "core/tags/mpeg_frames.h"
#include "core/tags/stream_window.h"
#include "core/tags/tracked_file.h"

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

/// Every artist of a field that may hold several, as one text (artist_list.h); none when all are
/// blank.
std::optional<QString> artistsOf(const TagLib::StringList& values) {
  QStringList artists;
  for (const TagLib::String& value : values) artists << toQString(value);
  QString joined = joinedArtists(artists);
  return joined.isEmpty() ? std::nullopt : std::optional<QString>(std::move(joined));
}

/// A picture counts only when it is an image that can be shown; an empty or garbled one is none.
void addPicture(TagMetadata& m, const TagLib::ByteVector& bytes) {
  QByteArray picture = toBytes(bytes);
  if (isCoverImage(picture)) m.pictures << std::move(picture);
}

/// The title, artist, album and track number of one of TagLib's tags.
TagMetadata fieldsOf(const TagLib::Tag& tag) {
  TagMetadata m;
  m.title = nonEmpty(tag.title());
  m.artist = nonEmpty(tag.artist());
  m.album = nonEmpty(tag.album());
  if (tag.track() > 0) m.trackNumber = static_cast<int>(tag.track());
  return m;
}

/// The fields every format gives through TagLib's generic tag, property map and audio properties.
TagMetadata readCommon(TagLib::File& file, bool lyrics, int maxGenres) {
  TagMetadata m;
  if (const TagLib::Tag* tag = file.tag()) m = fieldsOf(*tag);
  const TagLib::PropertyMap properties = file.properties();
  // A tag's own artist text joins several artists in its format's way; the list is the same in all.
  if (properties.contains("ARTIST")) m.artist = artistsOf(properties["ARTIST"]);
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

/// Vorbis comments carry lists; the library keeps the first album and track number (and every
/// artist, as every format gives them).
void takeFirstXiphValues(const TagLib::Ogg::XiphComment* xiph, TagMetadata& m) {
  if (!xiph) return;
  const auto& fields = xiph->fieldListMap();
  if (fields.contains("ALBUM")) m.album = firstOf(fields["ALBUM"]);
  if (fields.contains("TRACKNUMBER") && !fields["TRACKNUMBER"].isEmpty()) {
    const int n = toQString(fields["TRACKNUMBER"].front()).section('/', 0, 0).trimmed().toInt();
    m.trackNumber = n > 0 ? std::optional<int>(n) : std::nullopt;
  }
}

void takeXiphPictures(TagLib::Ogg::XiphComment* xiph, TagMetadata& m) {
  if (!xiph) return;
  for (const TagLib::FLAC::Picture* p : xiph->pictureList()) addPicture(m, p->data());
}

void takeApePicture(const TagLib::APE::Tag* ape, TagMetadata& m) {
  if (!ape || !ape->itemListMap().contains("COVER ART (FRONT)")) return;
  const TagLib::ByteVector data = ape->itemListMap()["COVER ART (FRONT)"].binaryData();
  const int nameEnd = data.find('\0');  // the item is "file name", NUL, image bytes
  if (nameEnd >= 0) addPicture(m, data.mid(nameEnd + 1));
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

/// The artists of an ID3v2 frame: every text of a text frame (version 4 separates them by NULs).
std::optional<QString> frameArtists(const TagLib::ID3v2::Frame& frame) {
  if (auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame))
    return artistsOf(text->fieldList());
  return artistsOf(TagLib::StringList(frame.toString()));
}

/// MP3 (and the tags of an ADTS stream): ID3v2 first, with the band frame before the lead
/// performer, a blank frame counting as none; an APEv2 or ID3v1 tag fills what ID3v2 lacks.
void takeMpegTags(TagLib::MPEG::File& f, bool getImage, TagMetadata& m) {
  TagLib::ID3v2::Tag* id3 = f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr;
  if (id3) {
    for (const char* frame : {"TPE2", "TPE1", "TOPE"}) {
      const auto& frames = id3->frameListMap()[frame];
      if (frames.isEmpty()) continue;
      if (std::optional<QString> artists = frameArtists(*frames.front())) {
        m.artist = std::move(artists);
        break;
      }
    }
    if (!m.lyrics) m.lyrics = id3LyricsFrames(*id3);
  }
  if (!getImage) return;
  if (id3) {
    for (const TagLib::ID3v2::Frame* frame : id3->frameListMap()["APIC"])
      if (auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame))
        addPicture(m, apic->picture());
  }
  if (m.pictures.isEmpty() && f.hasAPETag()) takeApePicture(f.APETag(), m);
}

TagMetadata readMpegAsItIs(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::MPEG::File f(s, TagLib::ID3v2::FrameFactory::instance());
  requireValid(f, path, "MP3");
  TagMetadata m = readCommon(f, true, -1);
  takeMpegTags(f, getImage, m);
  if (const TagLib::MPEG::Properties* audio = f.audioProperties(); audio && !audio->xingHeader())
    if (const std::optional<long long> counted = mpeg::countedDurationMs(f)) m.durationMs = *counted;
  return m;
}

/// MP3, read behind its ID3v2 tag rebuilt without what would hide some of its frames.
TagMetadata readMpeg(TagLib::IOStream* s, const QString& path, bool getImage) {
  std::optional<RebuiltHead> head = readableId3v2(*s);
  if (!head) return readMpegAsItIs(s, path, getImage);
  StreamWindow rebuilt(*s, head->replacedLength, s->length(), std::move(head->bytes));
  return readMpegAsItIs(&rebuilt, path, getImage);
}

TagMetadata readAdts(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::MPEG::File f(s, TagLib::ID3v2::FrameFactory::instance(), false);
  requireValid(f, path, "AAC");
  TagMetadata m = readCommon(f, true, -1);
  takeMpegTags(f, getImage, m);
  m.durationMs = adts::durationMs(*s);
  return m;
}

TagMetadata readFlacAsItIs(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::FLAC::File f(s, TagLib::ID3v2::FrameFactory::instance());
  requireValid(f, path, "FLAC");
  TagMetadata m = readCommon(f, true, -1);
  takeFirstXiphValues(f.hasXiphComment() ? f.xiphComment() : nullptr, m);
  if (getImage)
    for (const TagLib::FLAC::Picture* p : f.pictureList()) addPicture(m, p->data());
  return m;
}

/// The length of an Ogg FLAC whose stream info leaves it open, as encoders that write the stream
/// info before the audio leave it: the last page's granule position counts the samples.
std::optional<qint64> oggFlacLengthMs(TagLib::Ogg::FLAC::File& f) {
  const TagLib::AudioProperties* audio = f.audioProperties();
  const TagLib::Ogg::PageHeader* last = f.lastPageHeader();
  if (!audio || audio->sampleRate() <= 0 || !last || last->absoluteGranularPosition() <= 0)
    return std::nullopt;
  return last->absoluteGranularPosition() * 1000 / audio->sampleRate();
}

template <class OggFile>
TagMetadata readOgg(TagLib::IOStream* s, const QString& path, bool getImage) {
  OggFile f(s);
  requireValid(f, path, "Ogg");
  TagMetadata m = readCommon(f, true, -1);
  if constexpr (std::is_same_v<OggFile, TagLib::Ogg::FLAC::File>)
    if (!m.durationMs) m.durationMs = oggFlacLengthMs(f);
  takeFirstXiphValues(f.tag(), m);
  if (getImage) takeXiphPictures(f.tag(), m);
  return m;
}

TagMetadata readMp4(TagLib::IOStream* s, const QString& path, bool getImage) {
  TagLib::MP4::File f(s);
  requireValid(f, path, "MP4");
  TagMetadata m = readCommon(f, true, 1);
  if (getImage && f.tag() && f.tag()->contains("covr"))
    for (const TagLib::MP4::CoverArt& cover : f.tag()->item("covr").toCoverArtList())
      addPicture(m, cover.data());
  return m;
}

/// What `m` lacks, taken from `other`: the fields, the duration, and its pictures after m's own.
void fillMissing(TagMetadata& m, const TagMetadata& other) {
  if (!m.title) m.title = other.title;
  if (!m.artist) m.artist = other.artist;
  if (!m.album) m.album = other.album;
  if (m.genres.isEmpty()) m.genres = other.genres;
  if (!m.trackNumber) m.trackNumber = other.trackNumber;
  if (!m.durationMs) m.durationMs = other.durationMs;
  if (!m.lyrics) m.lyrics = other.lyrics;
  m.pictures << other.pictures;
}

/// WAV: the ID3v2 chunk first, the RIFF INFO list for what it lacks.
TagMetadata readWav(TagLib::IOStream* s, const QString& path) {
  TagLib::RIFF::WAV::File f(s);
  requireValid(f, path, "WAV");
  TagMetadata m = readCommon(f, false, 1);
  if (f.hasInfoTag()) {
    const TagLib::RIFF::Info::Tag& info = *f.InfoTag();
    TagMetadata fromInfo = fieldsOf(info);
    if (!info.genre().isEmpty()) fromInfo.genres << toQString(info.genre());
    fillMissing(m, fromInfo);
  }
  return m;
}

/// AIFF: the ID3v2 chunk first, the format's own name and author chunks for what it lacks.
TagMetadata readAiff(TagLib::IOStream* s, const QString& path) {
  AiffTextFile f(s);
  requireValid(f, path, "AIFF");
  TagMetadata m = readCommon(f, false, 1);
  TagMetadata fromText;
  fromText.title = f.text("NAME");
  fromText.artist = f.text("AUTH");
  fillMissing(m, fromText);
  return m;
}

/// The fields of an APEv2 tag as the other formats give theirs: every artist and every genre of
/// their items, and no duration.
TagMetadata fieldsOfApe(const ApeTag& ape, bool getImage) {
  TagMetadata m;
  const auto first = [](const QStringList& texts) {
    return texts.isEmpty() || texts.front().isEmpty() ? std::nullopt : std::optional<QString>(texts.front());
  };
  if (QString title = ape.texts("Title").join(QLatin1Char(' ')); !title.isEmpty()) m.title = std::move(title);
  if (QString artists = joinedArtists(ape.texts("Artist")); !artists.isEmpty()) m.artist = std::move(artists);
  m.album = first(ape.texts("Album"));
  static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?\\d+)"));  // "3/12" is 3
  const int track = leadingNumber.match(ape.text("Track").value_or(QString())).captured(1).toInt();
  if (track > 0) m.trackNumber = track;
  m.genres = ape.texts("Genre");
  m.lyrics = first(ape.texts("Lyrics"));
  if (getImage)
    if (const std::optional<QByteArray> cover = ape.bytes("Cover Art (Front)")) {
      const qsizetype nameEnd = cover->indexOf('\0');  // the item is "file name", NUL, image bytes
      if (nameEnd >= 0 && isCoverImage(cover->mid(nameEnd + 1))) m.pictures << cover->mid(nameEnd + 1);
    }
  return m;
}

/// A file known only by the APEv2 tag at its end, or before an ID3v1 tag there (no audio format
/// of ours recognises it): the tag's fields; none when no APEv2 footer is there. A footer whose
/// tag cannot be read gives no fields.
std::optional<TagMetadata> readTrailingApe(TagLib::IOStream& s, bool getImage) {
  const long size = s.length();
  std::optional<TagMetadata> m;
  for (const long end : {size, size - 128}) {  // 128: an ID3v1 tag after it
    if (end < ApeTag::kFooterLength) continue;
    s.seek(end - ApeTag::kFooterLength);
    const QByteArray footer = toBytes(s.readBlock(ApeTag::kFooterLength));
    if (!footer.startsWith("APETAGEX")) continue;
    m.emplace();
    if (const std::optional<qint64> length = ApeTag::lengthFromFooter(footer); length && *length <= end) {
      s.seek(end - *length);
      if (const std::optional<ApeTag> ape = ApeTag::parse(toBytes(s.readBlock(*length))))
        m = fieldsOfApe(*ape, getImage);
    }
    break;
  }
  s.seek(0);
  return m;
}

/// The whole length of the ID3v2 tag whose header is at `at` ("ID3", a version, flags and a size
/// of four 7-bit bytes; a footer when the flags say so), or 0 when there is none.
long id3v2LengthAt(TagLib::IOStream& s, long at) {
  s.seek(at);
  const TagLib::ByteVector header = s.readBlock(10);
  s.seek(0);
  if (header.size() < 10 || !header.startsWith("ID3")) return 0;
  const auto byte = [&](unsigned i) { return static_cast<unsigned char>(header[i]); };
  if (byte(3) == 0xFF || byte(4) == 0xFF) return 0;
  long size = 0;
  for (unsigned i = 6; i < 10; ++i) {
    if (byte(i) >= 0x80) return 0;
    size = size << 7 | byte(i);
  }
  return 10 + size + ((byte(5) & 0x10) ? 10 : 0);
}

/// Where the audio starts behind the ID3v2 tags at the start of the stream (one or several).
long afterLeadingId3v2(TagLib::IOStream& s) {
  long end = 0;
  for (long length = id3v2LengthAt(s, 0); length > 0; length = id3v2LengthAt(s, end)) end += length;
  return end;
}

/// FLAC; one that TagLib refuses for an empty metadata block is read without that block.
TagMetadata readFlac(TagLib::IOStream* s, const QString& path, bool getImage) {
  try {
    return readFlacAsItIs(s, path, getImage);
  } catch (const TagReadError&) {
    std::optional<RebuiltHead> head = flacWithoutEmptyBlocks(*s, afterLeadingId3v2(*s));
    if (!head) throw;
    StreamWindow rebuilt(*s, head->replacedLength, s->length(), std::move(head->bytes));
    return readFlacAsItIs(&rebuilt, path, getImage);
  }
}

/// An Ogg stream of FLAC audio. TagLib's own test and FLAC's look for their marks anywhere in the
/// first kilobyte, and both marks are in an Ogg FLAC's first packet: an Ogg stream starts with a page.
bool isOggFlac(TagLib::IOStream& s) {
  s.seek(0);
  const bool oggPage = s.readBlock(4) == "OggS";
  s.seek(0);
  return oggPage && TagLib::Ogg::FLAC::File::isSupported(&s);
}

/// An Ogg stream behind an ID3v2 tag that some tools put in front: the Vorbis comments first, the
/// ID3v2 tag for what they lack.
template <class OggFile>
TagMetadata readOggBehindId3(TagLib::IOStream* s, StreamWindow& body, const QString& path, bool getImage) {
  TagMetadata m = readOgg<OggFile>(&body, path, getImage);
  StreamWindow tag(*s, 0, id3v2LengthAt(*s, 0));
  try {
    TagMetadata fromId3 = readMpeg(&tag, path, getImage);
    fromId3.durationMs.reset();  // a tag alone has no audio to measure
    fillMissing(m, fromId3);
  } catch (const TagReadError&) {
    // A tag in front that cannot be read takes nothing from the body's own.
  }
  return m;
}

/// The formats whose own readers do not look behind an ID3v2 tag in front of them.
std::optional<TagMetadata> readBehindId3(TagLib::IOStream* s, const QString& path, bool getImage) {
  using namespace TagLib;
  const long bodyStart = afterLeadingId3v2(*s);
  if (bodyStart == 0) return std::nullopt;
  StreamWindow body(*s, bodyStart, s->length());
  if (Ogg::Vorbis::File::isSupported(&body))
    return readOggBehindId3<Ogg::Vorbis::File>(s, body, path, getImage);
  if (Ogg::Opus::File::isSupported(&body)) return readOggBehindId3<Ogg::Opus::File>(s, body, path, getImage);
  if (isOggFlac(body)) return readOggBehindId3<Ogg::FLAC::File>(s, body, path, getImage);
  return std::nullopt;
}

/// How far into a file MP3 frames are looked for behind bytes that are no tag.
constexpr long kJunkBeforeMpegReach = 64 * 1024;

TagMetadata readStream(TagLib::IOStream* s, const QString& path, bool getImage) {
  using namespace TagLib;
  // Content decides, never the extension. TagLib's MP3 test looks for a frame only a short way
  // behind the first ID3v2 tag, so a file that starts with such a tag and is no other format is
  // read as MP3 too: a second tag, junk or a cut-off download before the audio leaves its tag
  // readable. A bare APEv2 tag comes last: an MP3 that also carries one is read by the MP3
  // reader, which knows both tags and the audio's length. An Ogg body behind an ID3v2 tag comes
  // first, before the MP3 test can take a chance frame sync in it for MPEG audio; so do WAV and
  // AIFF, named by their first bytes, whose samples begin within the MP3 test's reach, and Ogg
  // FLAC, which FLAC's test would take for a FLAC file. MP3 frames behind other bytes are looked
  // for last of the audio formats, as the others all start with a mark of their own.
  if (std::optional<TagMetadata> behind = readBehindId3(s, path, getImage)) return std::move(*behind);
  if (RIFF::WAV::File::isSupported(s)) return readWav(s, path);
  if (RIFF::AIFF::File::isSupported(s)) return readAiff(s, path);
  if (MPEG::File::isSupported(s)) return readMpeg(s, path, getImage);
  if (isOggFlac(*s)) return readOgg<Ogg::FLAC::File>(s, path, getImage);
  if (FLAC::File::isSupported(s)) return readFlac(s, path, getImage);
  if (MP4::File::isSupported(s)) return readMp4(s, path, getImage);
  if (Ogg::Vorbis::File::isSupported(s)) return readOgg<Ogg::Vorbis::File>(s, path, getImage);
  if (Ogg::Opus::File::isSupported(s)) return readOgg<Ogg::Opus::File>(s, path, getImage);
  if (adts::isAdts(*s)) return readAdts(s, path, getImage);
  if (id3v2LengthAt(*s, 0) > 0 || mpeg::hasFramesWithin(*s, kJunkBeforeMpegReach))
    return readMpeg(s, path, getImage);
  if (std::optional<TagMetadata> ape = readTrailingApe(*s, getImage)) return std::move(*ape);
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
