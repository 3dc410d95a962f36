#!/bin/sh
# Real audio files in every format the player's browsers play, made with Debian's ffmpeg:
# a tone over pink noise that swells, with a pause, so loudness gating and peaks matter.
# Usage: make-fixtures.sh OUTDIR
set -eu
out=${1:?usage: $0 OUTDIR}
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }
# 4.2 s stereo at 44.1 kHz: left a tone, right noise, rising by 12 dB, silent from 1.5 to 2.0 s.
mix="-f lavfi -i sine=frequency=440:duration=4.2:sample_rate=44100
     -f lavfi -i anoisesrc=d=4.2:c=pink:a=0.3:r=44100:s=7
     -filter_complex [0][1]amerge=inputs=2,volume='0.25+0.75*t/4.2':eval=frame,volume=enable='between(t,1.5,2.0)':volume=0"
ff $mix -c:a pcm_s16le song.wav
ff $mix -ac 1 -ar 8000 -c:a pcm_u8 mono-8bit.wav
ff $mix -c:a libmp3lame -q:a 2 song.mp3
# Without the header that states its length, the length in the container is a guess.
ff $mix -c:a libmp3lame -q:a 2 -write_xing 0 no-header.mp3
ff $mix -c:a aac -b:a 128k song.m4a
ff $mix -c:a libvorbis -q:a 4 song.ogg
ff $mix -c:a libopus -b:a 96k song.opus
ff $mix -c:a flac song.flac
# Six channels, where the surrounds weigh more and the LFE not at all.
ff -f lavfi -i "sine=frequency=330:duration=3:sample_rate=48000" -f lavfi -i "anoisesrc=d=3:c=pink:a=0.2:r=48000:s=3" \
   -filter_complex "[0][1]amerge=inputs=2,pan=5.1|FL=c0|FR=c1|FC=0.5*c0|LFE=c0|BL=c1|BR=0.7*c1" -c:a flac surround.flac
# Silent for its first half, loud in its second: the peaks must say so.
ff -f lavfi -i "anullsrc=r=22050:cl=mono:d=2" -f lavfi -i "sine=frequency=500:duration=2:sample_rate=22050" \
   -filter_complex "[0][1]concat=n=2:v=0:a=1" -c:a pcm_s16le half-silent.wav
ff -f lavfi -i "anullsrc=r=22050:cl=mono:d=1.5" -c:a pcm_s16le silence.wav
touch fixtures.stamp
