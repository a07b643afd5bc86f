// The impact explosion: a bright crack, a noise burst whose brightness falls
// quickly, a pitched-down sub thump, a long low rumble and scattered debris,
// through a small stereo reverb; normalised to a -1 dBFS peak.
#include "Sounds.h"

#include "Rng.h"
#include "WavWriter.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSeconds = 3.5;
constexpr double kPeak = 0.891; // -1 dBFS

// One-pole low-pass filter with a cutoff that may change per sample.
struct LowPass {
    double state = 0;
    double Run(double x, double cutoff, double rate) {
        double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
        state += a * (x - state);
        return state;
    }
};

// Schroeder reverb: parallel feedback combs into series all-passes.
class Reverb {
  public:
    Reverb(int rate, double spread) {
        const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
        const double passes[] = {0.005, 0.0017};
        for (double c : combs) {
            comb_.push_back(std::vector<double>(size_t(rate * c * spread), 0.0));
        }
        for (double p : passes) {
            pass_.push_back(std::vector<double>(size_t(rate * p * spread), 0.0));
        }
        combPos_.assign(comb_.size(), 0);
        passPos_.assign(pass_.size(), 0);
    }
    double Run(double x) {
        double sum = 0;
        for (size_t i = 0; i < comb_.size(); ++i) {
            double& slot = comb_[i][combPos_[i]];
            double out = slot;
            slot = x + out * 0.84;
            combPos_[i] = (combPos_[i] + 1) % comb_[i].size();
            sum += out;
        }
        double y = sum * 0.25;
        for (size_t i = 0; i < pass_.size(); ++i) {
            double& slot = pass_[i][passPos_[i]];
            double delayed = slot;
            slot = y + delayed * 0.5;
            y = delayed - 0.5 * slot;
            passPos_[i] = (passPos_[i] + 1) % pass_[i].size();
        }
        return y;
    }

  private:
    std::vector<std::vector<double>> comb_, pass_;
    std::vector<size_t> combPos_, passPos_;
};

std::vector<double> Channel(int rate, std::uint64_t seed, double spread) {
    const int n = int(kSeconds * rate);
    Rng rng(seed);
    std::vector<double> out(size_t(n), 0.0);
    LowPass body1, body2, rumble1, rumble2, rumble3, crackHp, debrisLp;
    Reverb reverb(rate, spread);
    double phase = 0, debris = 0, debrisEnv = 0, wobble = rng.Range(0, kTwoPi);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double white = rng.Range(-1.0, 1.0);
        const double attack = 1.0 - std::exp(-t / 0.004);

        // Crack: a few tens of milliseconds of bright noise.
        double crack = (white - crackHp.Run(white, 800.0, rate)) * std::exp(-t / 0.025);

        // Burst: noise whose brightness falls from about 3 kHz to 150 Hz.
        double cutoff = 150.0 + 3000.0 * std::exp(-t / 0.22);
        double burst = body2.Run(body1.Run(white, cutoff, rate), cutoff, rate);
        burst *= attack * std::exp(-t / 0.65) * 2.2;

        // Sub thump: a sine falling from about 80 Hz to 32 Hz.
        double freq = 32.0 + 48.0 * std::exp(-t / 0.18);
        phase += kTwoPi * freq / rate;
        double thump = std::sin(phase) * attack * std::exp(-t / 0.45);

        // Rumble: very low noise, slowly wavering, lasting to the end.
        double low =
            rumble3.Run(rumble2.Run(rumble1.Run(white, 90.0, rate), 90.0, rate), 70.0, rate);
        double waver = 1.0 + 0.3 * std::sin(kTwoPi * 3.3 * t + wobble);
        double rumble = low * 9.0 * waver * (1.0 - std::exp(-t / 0.05)) * std::exp(-t / 1.25);

        // Debris: sparse short ticks, thinning out over two seconds.
        if (t > 0.12 && t < 2.6 && rng.Uniform() < 0.0025 * std::exp(-t / 0.9)) {
            debrisEnv = rng.Range(0.08, 0.3);
        }
        debrisEnv *= std::exp(-1.0 / (0.006 * rate));
        debris = debrisLp.Run(white, 2500.0, rate) * debrisEnv * 3.0;

        double dry = 0.45 * crack + 0.8 * burst + 0.9 * thump + rumble + debris;
        out[size_t(i)] = dry + 0.35 * reverb.Run(dry);
    }
    // Remove any offset (a gentle high-pass) and fade the tail to silence.
    LowPass dc;
    const int fade = int(0.5 * rate);
    for (int i = 0; i < n; ++i) {
        double x = out[size_t(i)];
        x -= dc.Run(x, 18.0, rate);
        if (i > n - fade) {
            double f = double(n - i) / fade;
            x *= 0.5 - 0.5 * std::cos(f * kTwoPi / 2.0);
        }
        out[size_t(i)] = x;
    }
    return out;
}

} // namespace

std::vector<float> SynthesizeExplosion(int sampleRate) {
    std::vector<double> left = Channel(sampleRate, 0x424F4F4D, 1.0);
    std::vector<double> right = Channel(sampleRate, 0x4B41424F, 1.07);
    double peak = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    const double gain = peak > 0 ? kPeak / peak : 1.0;
    std::vector<float> interleaved;
    interleaved.reserve(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        interleaved.push_back(float(left[i] * gain));
        interleaved.push_back(float(right[i] * gain));
    }
    return interleaved;
}

std::vector<std::uint8_t> MakeExplosionWav() {
    constexpr int kRate = 44100;
    return EncodeWav16(SynthesizeExplosion(kRate), 2, kRate);
}

} // namespace datagen
