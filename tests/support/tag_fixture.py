#!/usr/bin/python3
"""Writes tags and covers into an audio file with mutagen, an independent tag writer.

usage: tag_fixture.py FILE JSON
JSON keys (all optional): title, artist (lead performer), artists (several lead performers), band
(ID3 band frame), bands (several), original_artist, album, genres (list), track, lyrics, cover (path of an image file), cover_hex (the cover's bytes in
hex, in place of a file: "" for an empty picture), ape (an object of APEv2 text items appended
after the file's own tags), ape_binary (the same for binary items, their values in hex).
"""
import base64
import json
import os
import sys

from mutagen import id3
from mutagen.aiff import AIFF
from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggflac import OggFLAC
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis
from mutagen.wave import WAVE


def cover_bytes(entry):
    if "cover_hex" in entry:
        return bytes.fromhex(entry["cover_hex"])
    if "cover" not in entry:
        return None
    with open(entry["cover"], "rb") as f:
        return f.read()


def id3_frames(entry):
    frames = []
    simple = {"title": id3.TIT2, "artist": id3.TPE1, "band": id3.TPE2, "original_artist": id3.TOPE,
              "album": id3.TALB}
    for key, frame in simple.items():
        if key in entry:
            frames.append(frame(encoding=3, text=[entry[key]]))
    if "artists" in entry:
        frames.append(id3.TPE1(encoding=3, text=entry["artists"]))
    if "bands" in entry:
        frames.append(id3.TPE2(encoding=3, text=entry["bands"]))
    if "genres" in entry:
        frames.append(id3.TCON(encoding=3, text=entry["genres"]))
    if "track" in entry:
        frames.append(id3.TRCK(encoding=3, text=[str(entry["track"])]))
    if "lyrics" in entry:
        frames.append(id3.USLT(encoding=3, lang="eng", desc="", text=entry["lyrics"]))
    cover = cover_bytes(entry)
    if cover is not None:
        frames.append(id3.APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=cover))
    return frames


def write_id3_file(path, entry):
    try:
        tags = id3.ID3(path)
    except id3.ID3NoHeaderError:
        tags = id3.ID3()
    for frame in id3_frames(entry):
        tags.add(frame)
    tags.save(path)


def write_chunk_id3(cls, path, entry):
    f = cls(path)
    if f.tags is None:
        f.add_tags()
    for frame in id3_frames(entry):
        f.tags.add(frame)
    f.save()


def flac_picture(data):
    pic = Picture()
    pic.type, pic.mime, pic.desc, pic.data = 3, "image/png", "Cover", data
    return pic


def write_vorbis(f, entry, native_pictures):
    for key, field in {"title": "title", "artist": "artist", "album": "album", "lyrics": "lyrics"}.items():
        if key in entry:
            f[field] = [entry[key]] if isinstance(entry[key], str) else entry[key]
    if "artists" in entry:
        f["artist"] = entry["artists"]
    if "albums" in entry:
        f["album"] = entry["albums"]
    if "genres" in entry:
        f["genre"] = entry["genres"]
    if "track" in entry:
        f["tracknumber"] = [str(entry["track"])]
    cover = cover_bytes(entry)
    if cover is not None and native_pictures:
        f.add_picture(flac_picture(cover))
    elif cover is not None:
        f["metadata_block_picture"] = [base64.b64encode(flac_picture(cover).write()).decode("ascii")]
    f.save()


def is_ogg_flac(path):
    with open(path, "rb") as f:
        return b"\x7fFLAC" in f.read(64)


def write_mp4(path, entry):
    f = MP4(path)
    for key, atom in {"title": "\xa9nam", "artist": "\xa9ART", "album": "\xa9alb", "lyrics": "\xa9lyr"}.items():
        if key in entry:
            f[atom] = [entry[key]]
    if "artists" in entry:
        f["\xa9ART"] = entry["artists"]
    if "genres" in entry:
        f["\xa9gen"] = entry["genres"][:1]
    if "track" in entry:
        f["trkn"] = [(int(entry["track"]), 0)]
    cover = cover_bytes(entry)
    if cover is not None:
        f["covr"] = [MP4Cover(cover, imageformat=MP4Cover.FORMAT_PNG)]
    f.save()


def main():
    path, entry = sys.argv[1], json.loads(sys.argv[2])
    ext = os.path.splitext(path)[1].lower()
    if ext in (".mp3", ".aac"):
        write_id3_file(path, entry)
    elif ext == ".wav":
        write_chunk_id3(WAVE, path, entry)
    elif ext in (".aiff", ".aif"):
        write_chunk_id3(AIFF, path, entry)
    elif ext == ".flac":
        write_vorbis(FLAC(path), entry, True)
    elif ext == ".ogg":
        write_vorbis(OggFLAC(path) if is_ogg_flac(path) else OggVorbis(path), entry, False)
    elif ext == ".opus":
        write_vorbis(OggOpus(path), entry, False)
    elif ext == ".m4a":
        write_mp4(path, entry)
    else:
        sys.exit("no tag writer for " + ext)
    if "ape" in entry or "ape_binary" in entry:
        ape = APEv2()
        for key, value in entry.get("ape", {}).items():
            ape[key] = value
        for key, value in entry.get("ape_binary", {}).items():
            ape[key] = APEValue(bytes.fromhex(value), BINARY)
        ape.save(path)


if __name__ == "__main__":
    main()
