#!/usr/bin/python3
"""Writes tags and covers into an audio file with mutagen, an independent tag writer.

usage: tag_fixture.py FILE JSON
JSON keys (all optional): title, artist (lead performer), band (ID3 band frame), original_artist,
album, genres (list), track, lyrics, cover (path of an image file), ape (an object of APEv2 items
appended after the file's own tags).
"""
import base64
import json
import os
import sys

from mutagen import id3
from mutagen.aiff import AIFF
from mutagen.apev2 import APEv2
from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis
from mutagen.wave import WAVE


def cover_bytes(spec):
    if "cover" not in spec:
        return None
    with open(spec["cover"], "rb") as f:
        return f.read()


def id3_frames(spec):
    frames = []
    simple = {"title": id3.TIT2, "artist": id3.TPE1, "band": id3.TPE2, "original_artist": id3.TOPE,
              "album": id3.TALB}
    for key, frame in simple.items():
        if key in spec:
            frames.append(frame(encoding=3, text=[spec[key]]))
    if "genres" in spec:
        frames.append(id3.TCON(encoding=3, text=spec["genres"]))
    if "track" in spec:
        frames.append(id3.TRCK(encoding=3, text=[str(spec["track"])]))
    if "lyrics" in spec:
        frames.append(id3.USLT(encoding=3, lang="eng", desc="", text=spec["lyrics"]))
    cover = cover_bytes(spec)
    if cover:
        frames.append(id3.APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=cover))
    return frames


def write_id3_file(path, spec):
    try:
        tags = id3.ID3(path)
    except id3.ID3NoHeaderError:
        tags = id3.ID3()
    for frame in id3_frames(spec):
        tags.add(frame)
    tags.save(path)


def write_chunk_id3(cls, path, spec):
    f = cls(path)
    if f.tags is None:
        f.add_tags()
    for frame in id3_frames(spec):
        f.tags.add(frame)
    f.save()


def flac_picture(data):
    pic = Picture()
    pic.type, pic.mime, pic.desc, pic.data = 3, "image/png", "Cover", data
    return pic


def write_vorbis(f, spec, native_pictures):
    for key, field in {"title": "title", "artist": "artist", "album": "album", "lyrics": "lyrics"}.items():
        if key in spec:
            f[field] = [spec[key]] if isinstance(spec[key], str) else spec[key]
    if "artists" in spec:
        f["artist"] = spec["artists"]
    if "albums" in spec:
        f["album"] = spec["albums"]
    if "genres" in spec:
        f["genre"] = spec["genres"]
    if "track" in spec:
        f["tracknumber"] = [str(spec["track"])]
    cover = cover_bytes(spec)
    if cover and native_pictures:
        f.add_picture(flac_picture(cover))
    elif cover:
        f["metadata_block_picture"] = [base64.b64encode(flac_picture(cover).write()).decode("ascii")]
    f.save()


def write_mp4(path, spec):
    f = MP4(path)
    for key, atom in {"title": "\xa9nam", "artist": "\xa9ART", "album": "\xa9alb", "lyrics": "\xa9lyr"}.items():
        if key in spec:
            f[atom] = [spec[key]]
    if "genres" in spec:
        f["\xa9gen"] = spec["genres"][:1]
    if "track" in spec:
        f["trkn"] = [(int(spec["track"]), 0)]
    cover = cover_bytes(spec)
    if cover:
        f["covr"] = [MP4Cover(cover, imageformat=MP4Cover.FORMAT_PNG)]
    f.save()


def main():
    path, spec = sys.argv[1], json.loads(sys.argv[2])
    ext = os.path.splitext(path)[1].lower()
    if ext in (".mp3", ".aac"):
        write_id3_file(path, spec)
    elif ext == ".wav":
        write_chunk_id3(WAVE, path, spec)
    elif ext in (".aiff", ".aif"):
        write_chunk_id3(AIFF, path, spec)
    elif ext == ".flac":
        write_vorbis(FLAC(path), spec, True)
    elif ext == ".ogg":
        write_vorbis(OggVorbis(path), spec, False)
    elif ext == ".opus":
        write_vorbis(OggOpus(path), spec, False)
    elif ext == ".m4a":
        write_mp4(path, spec)
    else:
        sys.exit("no tag writer for " + ext)
    if "ape" in spec:
        ape = APEv2()
        for key, value in spec["ape"].items():
            ape[key] = value
        ape.save(path)


if __name__ == "__main__":
    main()
