#!/usr/bin/env bash
# The generated data set, checked from outside: every file at its path and
# readable by standard tools, the music renders through FluidSynth without a
# silent stretch before the impact, the explosion peaks near -1 dBFS, and a
# second run of the generator writes byte-identical files.
#   datagen_check.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: datagen_check.sh BUILD_DIR}
data=$build/data
tool=$build/tools/datagen/orvanta_datagen_tool
failures=0
passes=0
pass() { passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
have() { command -v "$1" >/dev/null 2>&1; }

pictures=(
    "Orvanta/mercury.jpg 1024x512" "Orvanta/venus.jpg 1024x512" "Orvanta/earth_2.jpg 2048x1024"
    "Orvanta/Earthbump.JPG 2048x1024" "Orvanta/mars.jpg 1024x512" "Orvanta/marsbump.jpg 1024x512"
    "Orvanta/jupiter.jpg 2048x1024" "Orvanta/saturn.jpg 1024x512" "Orvanta/uranus.jpg 1024x512"
    "Orvanta/neptune.jpg 1024x512" "Orvanta/pluto.jpg 1024x512" "Orvanta/moon_1024.JPG 1024x512"
    "Orvanta/saturn-rings.tga 1024x8" "Orvanta/sun.bmp 256x8" "Particle.bmp 64x64" "font.bmp 256x256"
    "Orvanta/phobos.jpg 512x256" "Orvanta/aster1.jpg 512x256" "Orvanta/aster2.jpg 512x256"
    "Orvanta/aster3.jpg 512x256" "Orvanta/aster4.jpg 512x256" "Orvanta/toutatis.jpg 512x256"
)
others=(Orvanta/phobos_t.3DS Orvanta/aster1.3DS Orvanta/aster2.3DS Orvanta/aster3.3DS
        Orvanta/aster4.3DS Orvanta/toutatis_t.3DS Orvanta/Ventus.mid Orvanta/Explode.wav)

# Every file exists; every picture is read by ImageMagick at its size.
for entry in "${pictures[@]}"; do
    set -- $entry
    if [ ! -s "$data/$1" ]; then
        fail "missing $data/$1"
        continue
    fi
    if have identify; then
        size=$(identify -format '%wx%h' "$data/$1" 2>/dev/null)
        [ "$size" = "$2" ] && pass || fail "$1: identify says '$size', expected $2"
    fi
done
for f in "${others[@]}"; do
    [ -s "$data/$f" ] && pass || fail "missing $data/$f"
done

if have file; then
    file -b "$data/Orvanta/Ventus.mid" | grep -q "Standard MIDI data (format 1)" && pass ||
        fail "Ventus.mid: $(file -b "$data/Orvanta/Ventus.mid")"
    file -b "$data/Orvanta/Explode.wav" | grep -q "WAVE audio, Microsoft PCM, 16 bit.*44100 Hz" &&
        pass || fail "Explode.wav: $(file -b "$data/Orvanta/Explode.wav")"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if have sox; then
    # Explosion: peak between -3 and -0.5 dBFS, about 3.5 s.
    peak=$(sox "$data/Orvanta/Explode.wav" -n stats 2>&1 | awk '/Pk lev dB/ {print $4}')
    awk -v p="$peak" 'BEGIN { exit !(p >= -3 && p <= -0.5) }' && pass ||
        fail "Explode.wav peak $peak dBFS"
    length=$(soxi -D "$data/Orvanta/Explode.wav")
    awk -v l="$length" 'BEGIN { exit !(l >= 3.0 && l <= 4.0) }' && pass ||
        fail "Explode.wav lasts $length s"

    # Music: rendered with Debian's General MIDI soundfont, the quietest second
    # of the first 124 s is still audible, and nothing clips.
    soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
    if have fluidsynth && [ -f "$soundfont" ]; then
        fluidsynth -ni -F "$scratch/ventus.wav" -r 44100 "$soundfont" \
            "$data/Orvanta/Ventus.mid" >/dev/null 2>&1 </dev/null
        duration=$(soxi -D "$scratch/ventus.wav" 2>/dev/null || echo 0)
        awk -v d="$duration" 'BEGIN { exit !(d >= 130) }' && pass ||
            fail "Ventus.mid renders to $duration s"
        trough=$(sox "$scratch/ventus.wav" -n trim 0 124 stats -w 1 2>&1 |
            awk '/RMS Tr dB/ {print $4}')
        awk -v t="$trough" 'BEGIN { exit !(t > -60) }' && pass ||
            fail "Ventus.mid has a silent second before 124 s (quietest ${trough} dB)"
        mpeak=$(sox "$scratch/ventus.wav" -n stats 2>&1 | awk '/Pk lev dB/ {print $4}')
        awk -v p="$mpeak" 'BEGIN { exit !(p < -0.1) }' && pass ||
            fail "Ventus.mid render clips (peak $mpeak dB)"
    else
        echo "note: fluidsynth or $soundfont missing; music render not checked"
    fi
fi

# A second run writes the same bytes as the build's run.
if [ -x "$tool" ]; then
    if "$tool" "$scratch/again" --workers 2; then
        while IFS= read -r f; do
            rel=${f#"$scratch/again/"}
            cmp -s "$f" "$build/$rel" && pass || fail "$rel differs between two runs"
        done < <(find "$scratch/again" -type f | sort)
    else
        fail "second generator run failed"
    fi
else
    fail "no generator at $tool"
fi

echo "datagen_check: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
