#!/usr/bin/env bash
# orvanta-capture --video end to end, on short clips (160x120 at 10 fps) read
# back with ffprobe, ffmpeg and sox: the streams, frame count and durations,
# the first key frame and the index at the front; the soundtrack across the
# explosion's cue edges and the music; a decoded frame against --at; and
# failures that give one clear message and leave no file; FFmpeg's libraries
# loaded for --video only, and a clear failure without the video module.
set -uo pipefail
build=$(cd "${1:?usage: capture_video.sh BUILD_DIR}" && pwd)
tool=$build/orvanta-capture
out=$(mktemp -d /tmp/orvanta-video.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$build"

# stream_field FILE v|a FIELD: one field of the first video or audio stream.
stream_field() {
    ffprobe -v error -select_streams "$2:0" -count_frames -show_entries "stream=$3" \
        -of default=nw=1:nk=1 "$1"
}
# level WAV START LENGTH: RMS level in dB of a stretch of a mono WAV file
# (-999 for digital silence).
level() {
    sox "$1" -n trim "$2" "$3" stats 2>&1 | awk '/RMS lev dB/ { print $4 }' | sed 's/-inf/-999/'
}
# expect_level WAV START LENGTH above|below DB WHAT
expect_level() {
    local db
    db=$(level "$1" "$2" "$3")
    if [ "$4" = above ]; then
        awk -v l="$db" -v t="$5" 'BEGIN { exit !(l > t) }' || fail "$6: ${db} dB at $2+$3 s"
    else
        awk -v l="$db" -v t="$5" 'BEGIN { exit !(l < t) }' || fail "$6: ${db} dB at $2+$3 s"
    fi
}
# rmse A B: normalised root-mean-square difference of two pictures.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'; }

# Across the explosion, without a soundfont, so that only Explode.wav sounds.
# Frame k shows demo time 123.5 + k / 10: the cue rules start the explosion
# at the first frame past 123.8 (123.9, 0.4 s into the video; 123.8 itself
# starts nothing) and stop it at the first frame past 127.0 (127.1, 3.6 s).
clip=$out/boom.mp4
"$tool" --video "$clip" --size 160x120 --fps 10 --from 123.5 --to 127.5 \
    --soundfonts "$out/no-soundfonts" >/dev/null 2>"$out/boom.log" </dev/null ||
    fail "the explosion clip exited with $?"
[ "$(grep -c 'Ventus.mid stays silent (no soundfont' "$out/boom.log")" = 1 ] ||
    fail "the missing soundfont was not reported once: $(cat "$out/boom.log")"
grep -q "wrote $clip: 40 frames" "$out/boom.log" || fail "no closing line: $(tail -n 2 "$out/boom.log")"
[ ! -e "$clip.part" ] || fail "the temporary file was left behind"

[ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$clip" | tr '\n' ' ')" = "video audio " ] ||
    fail "not one video and one audio stream"
video=$(stream_field "$clip" v codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames | tr '\n' ' ')
[ "$video" = "h264 160 120 yuv420p 10/1 40 " ] || fail "video stream: $video"
[ "$(stream_field "$clip" a codec_name)" = aac ] || fail "audio stream: $(stream_field "$clip" a codec_name)"
vdur=$(stream_field "$clip" v duration)
adur=$(stream_field "$clip" a duration)
awk -v v="$vdur" -v a="$adur" 'BEGIN { d = v - a; exit !(v == 4 && d < 0.1 && d > -0.1) }' ||
    fail "durations: video $vdur s, audio $adur s"
[ "$(ffprobe -v error -select_streams v -read_intervals '%+#1' -show_entries frame=key_frame,pict_type \
    -of csv=p=0 "$clip" | head -n 1)" = "1,I," ] || fail "the first frame is no key frame"
[ "$(ffprobe -v trace "$clip" 2>&1 | grep -o "type:'\(moov\|mdat\)'" | head -n 1)" = "type:'moov'" ] ||
    fail "the index (moov) does not come before the media data"

ffmpeg -v error -i "$clip" -vn -ac 1 "$out/boom.wav" </dev/null || fail "the sound does not decode"
expect_level "$out/boom.wav" 0.05 0.25 below -80 "sound before the explosion, without music"
expect_level "$out/boom.wav" 0.31 0.06 below -80 "the explosion started at 123.8 itself"
expect_level "$out/boom.wav" 0.42 0.3 above -25 "the explosion is not loud at its start"
expect_level "$out/boom.wav" 3.51 0.07 above -60 "the explosion stopped at 127.0 itself"
expect_level "$out/boom.wav" 3.65 0.3 below -80 "the explosion went on after 127.0"

# With the music, and a frame decoded from the video at demo time 20 against
# --at 20: closer than to the pictures of the neighbouring frames.
clip=$out/music.mp4
"$tool" --video "$clip" --size 160x120 --fps 10 --from 19 --to 21 >/dev/null 2>"$out/music.log" </dev/null ||
    fail "the music clip exited with $?"
grep -q 'stays silent' "$out/music.log" && fail "with a soundfont: $(cat "$out/music.log")"
ffmpeg -v error -i "$clip" -vn -ac 1 "$out/music.wav" </dev/null || fail "the sound does not decode"
expect_level "$out/music.wav" 0.2 1.6 above -50 "no music"
"$tool" --at 19.9,20,20.1 --size 160x120 --out "$out/at" --state >"$out/at.jsonl" 2>/dev/null </dev/null ||
    fail "--at exited with $?"
# The last of the 8 frames rendered for each picture shows its time, the
# first picture's too (a scene's first frame does not move the clock).
[ "$(sed -n '8p;16p;24p' "$out/at.jsonl" | cut -d, -f1 | tr '\n' ' ')" = \
    '{"demoTime":19.9 {"demoTime":20 {"demoTime":20.1 ' ] ||
    fail "--at pictures at other times: $(sed -n '8p;16p;24p' "$out/at.jsonl" | cut -d, -f1)"
ffmpeg -v error -i "$clip" -vf 'select=eq(n\,10)' -frames:v 1 "$out/video-20.png" </dev/null ||
    fail "frame 10 does not decode"
same=$(rmse "$out/video-20.png" "$out/at/frame-20.png")
before=$(rmse "$out/video-20.png" "$out/at/frame-19.9.png")
after=$(rmse "$out/video-20.png" "$out/at/frame-20.1.png")
awk -v s="$same" -v b="$before" -v a="$after" 'BEGIN { exit !(s < 0.03 && 2 * s < b && 2 * s < a) }' ||
    fail "the video's frame at 20 s differs from --at 20 by $same (19.9: $before, 20.1: $after)"

# Failures: one message, exit code 1, no file (not even the temporary one).
touch "$out/plain-file"
while IFS='|' read -r file options message; do
    # shellcheck disable=SC2086
    "$tool" --video "$file" --size 160x120 --fps 10 --from 20 --to 20.5 $options >/dev/null \
        2>"$out/error.log" </dev/null
    code=$?
    [ "$code" = 1 ] || fail "$file $options: exit code $code"
    [ "$(cat "$out/error.log")" = "orvanta-capture: $message" ] ||
        fail "$file $options: $(cat "$out/error.log")"
    ls "$file"* >/dev/null 2>&1 && fail "$file $options: a file was left behind"
done <<EOF
$out/no-folder/x.mp4||cannot write $out/no-folder/x.mp4: No such file or directory
$out/plain-file/x.mp4||cannot write $out/plain-file/x.mp4: Not a directory
$out/x.mp4|--video-encoder no-such-h264|this FFmpeg has no encoder named no-such-h264 (ffmpeg -encoders lists them)
$out/x.mp4|--audio-encoder no-such-aac|this FFmpeg has no encoder named no-such-aac (ffmpeg -encoders lists them)
$out/x.mp4|--video-encoder aac|aac is no H.264 encoder
EOF

# Interrupted while it renders: the temporary file goes too.
"$tool" --video "$out/stopped.mp4" --size 160x120 --fps 10 >/dev/null 2>"$out/stopped.log" </dev/null &
pid=$!
for _ in $(seq 1 300); do
    grep -q 'frame [0-9]*/' "$out/stopped.log" && break
    sleep 0.1
done
kill -INT "$pid"
wait "$pid"
code=$?
[ "$code" = 1 ] || fail "an interrupted export gave exit code $code"
grep -q "interrupted: $out/stopped.mp4 was not written" "$out/stopped.log" ||
    fail "an interrupted export said: $(cat "$out/stopped.log")"
ls "$out/stopped.mp4"* >/dev/null 2>&1 && fail "an interrupted export left a file behind"

# FFmpeg's libraries are loaded for --video only, through the video module:
# the dynamic loader's own record (LD_DEBUG) of every library it maps, with
# SDL as the proof that the record was kept.
while IFS='|' read -r options expected; do
    # shellcheck disable=SC2086
    LD_DEBUG=files "$tool" $options >/dev/null 2>"$out/loaded.log" </dev/null ||
        fail "$options exited with $?"
    loaded=$(grep -o 'file=[^ ]*' "$out/loaded.log" | sort -u)
    grep -q 'file=libSDL2' <<<"$loaded" || fail "$options: LD_DEBUG recorded no library"
    got=$(grep -Eo 'file=[^ ]*(liborvanta-video|libavcodec|libavformat|libswscale)[^ ]*' <<<"$loaded" |
        sed 's/^file=//; s/.*\///; s/\.so.*//' | sort -u | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$expected" ] || fail "$options loaded '$got', expected '$expected'"
done <<EOF
--help|
--at 20 --size 64x48 --settle 1 --out $out/lean|
--video $out/lean.mp4 --size 64x48 --fps 5 --from 20 --to 20.4 --soundfonts $out/none|libavcodec libavformat liborvanta-video libswscale
EOF

# Without the module (the tool alone beside its data): --video says what is
# missing and gives exit code 1; every other run works as before.
bare=$out/bare
mkdir -p "$bare" && cp "$tool" "$bare/" && ln -s "$build/data" "$build/Shaders" "$bare/"
"$bare/orvanta-capture" --video "$out/bare.mp4" --size 64x48 >/dev/null 2>"$out/bare.log" </dev/null
code=$?
[ "$code" = 1 ] || fail "--video without the module gave exit code $code"
[[ "$(cat "$out/bare.log")" == "orvanta-capture: --video needs the video module liborvanta-video.so, which is not in $bare or $out/lib/"*"/orvanta" ]] ||
    fail "--video without the module said: $(cat "$out/bare.log")"
ls "$out/bare.mp4"* >/dev/null 2>&1 && fail "--video without the module left a file behind"
"$bare/orvanta-capture" --at 20 --size 64x48 --settle 1 --out "$out/bare-at" >/dev/null \
    2>"$out/bare-at.log" </dev/null || fail "--at without the video module exited with $?"
[ -s "$out/bare-at/frame-20.png" ] || fail "--at without the video module wrote no picture"

if [ "$failures" -eq 0 ]; then
    echo "PASS: videos with their soundtrack, checked by ffprobe; clear failures leave no file;"
    echo "      FFmpeg is loaded for --video only, and a missing video module is a clear failure"
fi
[ "$failures" -eq 0 ]
