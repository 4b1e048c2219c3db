#!/usr/bin/python3
"""ID3 fixtures and an independent reader for the tag editor's tests, built on mutagen.

usage: id3_fixture.py make FILE JSON   writes an ID3v2 tag into FILE (an MP3 without a tag)
       id3_fixture.py probe FILE       prints, as JSON, what mutagen reads from FILE's ID3v2 tag

make's JSON keys (all optional):
  version      3 or 4 (default 3)
  encoding     text encoding of the text frames: 0 ISO-8859-1, 1 UTF-16, 3 UTF-8 (default 3; 1 for
               version 3 when 3 is asked)
  texts        {"TIT2": "Title", "TPE1": "Artist", ...}: text frames (a list for several texts)
  covers       [{"type": 3, "file": "cover.png", "mime": "image/png", "desc": "Front"}]
  txxx         {"description": "value"}
  raw_frames   [{"id": "XQLM", "flags": 0, "hex": "00ff10"}]: frames mutagen does not know,
               written byte for byte after the others
  unsync_txxx  {"description": "value"}: a TXXX frame in ISO-8859-1 whose body is unsynchronised
               (frame flags 0x0002, version 4 only), written byte for byte
  tag_flags    a value for the tag header's flag byte (for example 128: unsynchronisation)
  no_id3v2     true: no ID3v2 tag at all (for files that carry only the tags below)
  ape          {"Title": "value", ...}: an APEv2 tag at the end, written by mutagen
  ape_extra_items  a number added to the item count in that tag's header and footer (a damaged
               tag: its count disagrees with the items it holds)
  v1           {"title", "artist", "album", "comment": texts, "track", "genre": numbers}: an
               ID3v1.1 tag after everything else
  appended     {"version": 3 or 4, "texts": {...}, "footer": true}: an ID3v2 tag written by mutagen
               and appended at the very end, behind the tags above (with the footer of version 4
               when asked)

probe also reports the ID3v1 tag's texts under "v1" and the APEv2 tag's items under "ape", found
in front of an ID3v2 tag appended at the end when there is one; that tag's text frames are under
"appended", and whether it has a footer under "appended_footer".
"""
import hashlib
import io
import json
import os
import sys
import tempfile

from mutagen import apev2, id3

TEXT_FRAMES = {"TIT2", "TPE1", "TPE2", "TALB", "TCON", "TRCK", "TOPE"}


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def read_syncsafe(b):
    return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]


def frame_bytes(version, frame_id, flags, body):
    size = syncsafe(len(body)) if version == 4 else len(body).to_bytes(4, "big")
    return frame_id.encode("ascii") + size + flags.to_bytes(2, "big") + body


def unsynchronised(body):
    return body.replace(b"\xff", b"\xff\x00")


def extra_frames(entry, version):
    frames = b""
    for raw in entry.get("raw_frames", []):
        frames += frame_bytes(version, raw["id"], raw.get("flags", 0), bytes.fromhex(raw["hex"]))
    for desc, value in entry.get("unsync_txxx", {}).items():
        body = b"\x00" + desc.encode("latin-1") + b"\x00" + value.encode("latin-1")
        frames += frame_bytes(version, "TXXX", 0x0002, unsynchronised(body))
    return frames


def end_of_frames(data, version):
    """The offset where the padding of the tag at the start of `data` begins."""
    end = 10 + read_syncsafe(data[6:10])
    at = 10
    while at + 10 <= end and data[at] != 0:
        size = read_syncsafe(data[at + 4:at + 8]) if version == 4 else int.from_bytes(data[at + 4:at + 8], "big")
        at += 10 + size
    return at, end


def put_extras(path, entry, version):
    """Writes the extra frames into the padding mutagen left and sets the header's flags."""
    extras = extra_frames(entry, version)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    at, end = end_of_frames(data, version)
    if at + len(extras) > end:
        sys.exit("not enough padding for the extra frames")
    data[at:at + len(extras)] = extras
    if "tag_flags" in entry:
        data[5] = entry["tag_flags"]
    with open(path, "wb") as f:
        f.write(data)


def id3v1_bytes(v1):
    def field(key):
        return v1.get(key, "").encode("latin-1")[:30].ljust(30, b"\0")
    comment = field("comment")[:28] + b"\0" + bytes([v1.get("track", 0)])
    return b"TAG" + field("title") + field("artist") + field("album") + b"2001" + comment + bytes([v1.get("genre", 255)])


def appended_id3v2_bytes(appended):
    version = appended.get("version", 4)
    tags = id3.ID3()
    for frame_id, text in appended.get("texts", {}).items():
        tags.add(getattr(id3, frame_id)(encoding=3 if version == 4 else 1, text=[text]))
    with tempfile.NamedTemporaryFile(suffix=".id3", delete=False) as f:
        name = f.name
    try:
        tags.save(name, v2_version=version, padding=lambda info: 64)
        with open(name, "rb") as f:
            data = bytearray(f.read())
    finally:
        os.remove(name)
    if appended.get("footer"):
        data[5] |= 0x10
        data += b"3DI" + data[3:10]
    return bytes(data)


def add_ape_items(path, extra):
    """Adds `extra` to the item count of the APEv2 tag at the end of the file (header and footer)."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    footer = len(data) - 32
    size = int.from_bytes(data[footer + 12:footer + 16], "little")
    for at in (footer, footer - size):  # the footer, and the header in front of the items
        if data[at:at + 8] == b"APETAGEX":
            count = int.from_bytes(data[at + 16:at + 20], "little")
            data[at + 16:at + 20] = (count + extra).to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(data)


def put_trailing_tags(path, entry):
    if "ape" in entry:
        tag = apev2.APEv2()
        for key, value in entry["ape"].items():
            tag[key] = value
        tag.save(path)
        add_ape_items(path, entry.get("ape_extra_items", 0))
    if "v1" in entry:
        with open(path, "ab") as f:
            f.write(id3v1_bytes(entry["v1"]))
    if "appended" in entry:
        with open(path, "ab") as f:
            f.write(appended_id3v2_bytes(entry["appended"]))


def make(path, entry):
    if not entry.get("no_id3v2"):
        make_id3v2(path, entry)
    put_trailing_tags(path, entry)


def make_id3v2(path, entry):
    version = entry.get("version", 3)
    encoding = entry.get("encoding", 3)
    if version == 3 and encoding == 3:
        encoding = 1
    tags = id3.ID3()
    for frame_id, text in entry.get("texts", {}).items():
        tags.add(getattr(id3, frame_id)(encoding=encoding, text=text if isinstance(text, list) else [text]))
    for desc, value in entry.get("txxx", {}).items():
        tags.add(id3.TXXX(encoding=encoding, desc=desc, text=[value]))
    for cover in entry.get("covers", []):
        with open(cover["file"], "rb") as f:
            data = f.read()
        tags.add(id3.APIC(encoding=0, mime=cover.get("mime", "image/png"), type=cover.get("type", 3),
                          desc=cover.get("desc", ""), data=data))
    tags.save(path, v2_version=version, padding=lambda info: 4096)
    put_extras(path, entry, version)


def split_appended_id3v2(data):
    """The bytes in front of an ID3v2 tag that ends exactly at the end (not at the start), and
    that tag's bytes; or all the bytes and None."""
    at = data.rfind(b"ID3")
    while at > 0:
        header = data[at:at + 10]
        if len(header) == 10 and all(b < 0x80 for b in header[6:10]):
            length = 10 + read_syncsafe(header[6:10]) + (10 if header[5] & 0x10 else 0)
            if at + length == len(data):
                return data[:at], data[at:]
        at = data.rfind(b"ID3", 0, at)
    return data, None


def text_frames(tags):
    return {frame.FrameID: [str(t) for t in frame.text] for frame in tags.values() if frame.FrameID in TEXT_FRAMES}


def probe_trailing_tags(path):
    with open(path, "rb") as f:
        data, appended = split_appended_id3v2(f.read())
    result = {}
    if appended:
        result["appended"] = text_frames(id3.ID3(io.BytesIO(appended), load_v1=False))
        result["appended_footer"] = bool(appended[5] & 0x10)
    v1 = {}
    if data[-128:-125] == b"TAG":
        frames = id3.ParseID3v1(data[-128:])
        v1 = {frame_id: str(frames[frame_id]) for frame_id in ("TIT2", "TPE1", "TALB", "TRCK") if frame_id in frames}
        if "TCON" in frames:
            v1["TCON"] = frames["TCON"].genres[0]
    try:
        ape = {key: str(value) for key, value in apev2.APEv2(io.BytesIO(data)).items()}
    except apev2.APENoHeaderError:
        ape = {}
    return {"v1": v1, "ape": ape, **result}


def probe(path):
    trailing = probe_trailing_tags(path)
    try:
        tags = id3.ID3(path, load_v1=False)
    except id3.ID3NoHeaderError:
        print(json.dumps(trailing))
        return
    texts, encodings, txxx, covers = {}, {}, {}, []
    for frame in tags.values():
        if frame.FrameID in TEXT_FRAMES:
            texts[frame.FrameID] = [str(t) for t in frame.text]
            encodings[frame.FrameID] = int(frame.encoding)
        elif frame.FrameID == "TXXX":
            txxx[frame.desc] = [str(t) for t in frame.text]
        elif frame.FrameID == "APIC":
            covers.append({"type": int(frame.type), "mime": frame.mime, "desc": frame.desc,
                           "sha1": hashlib.sha1(frame.data).hexdigest()})
    print(json.dumps({"version": tags.version[1], "texts": texts, "encodings": encodings, "txxx": txxx,
                      "covers": covers, "unknown": len(tags.unknown_frames), **trailing}))


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2], json.loads(sys.argv[3]))
    elif sys.argv[1] == "probe":
        probe(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
