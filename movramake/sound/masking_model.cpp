/*
 * Estimates how much quantisation noise each band of one channel's block can hide. allowedNoise
 * sums each band's power and a tonality-weighted magnitude while shifting the two-block history.
 * It then spreads both sums across bands and sets the allowed noise an offset in dB below the
 * spread energy. The result is scaled by spreadingNormalisation. Because each call moves its block
 * into the history, it must be called once per block, in order, for each channel.
 */
#include "movramake/sound/masking_model.h"

#include <algorithm>
#include <cmath>

#include "movramake/sound/spreading_function.h"

namespace movra {

namespace {

// Bins at or below this power are raised to it with phase 0, so every magnitude stays above 0.
constexpr float kPowerFloor = 0.0005f;

// How far a bin strays from the straight-line prediction out of the two
// blocks before, turned into its weight toward the band's tonality.
float tonalContribution(float magnitude, float phase, float magnitude1, float phase1,
                        float magnitude2, float phase2) {
  const float predictedMagnitude = 2.0f * magnitude1 - magnitude2;
  const float predictedPhase = 2.0f * phase1 - phase2;
  const float denominator = magnitude + std::fabs(predictedMagnitude);
  // At 0.5 the weight below is about 0.008 of the magnitude, and at 0.05 about 1.0. Weak bins and
  // predictions that miss by more than half, or match too closely, count as noise.
  float measure = 0.5f;
  if (denominator >= 2.5f) {
    const float phaseError = predictedPhase - phase;
    const float magnitudeError = predictedMagnitude - magnitude;
    measure = std::sqrt(phaseError * phaseError + magnitudeError * magnitudeError) / denominator;
    if (measure > 0.5f || measure < 0.05f) measure = 0.5f;
  }
  return magnitude * (-0.43f * std::log(measure) - 0.29f);
}

BandValues spread(const BandValues& values, std::uint32_t bands) {
  BandValues spreadValues{};
  for (std::uint32_t k = 0; k < bands; ++k) {
    float sum = 0.0f;
    for (std::uint32_t j = 0; j < bands; ++j) {
      // The weight depends only on the band distance k - j, so bands below and above spread
      // differently when the function is not symmetric.
      sum += spreading(static_cast<int>(k) - static_cast<int>(j)) * values[j];
    }
    spreadValues[k] = sum;
  }
  return spreadValues;
}

}  // namespace

BandValues spreadingNormalisation(const zet::SoundStreamLayout& layout) {
  BandValues ones{};
  std::fill_n(ones.begin(), layout.bandCount, 1.0f);
  BandValues normalisation = spread(ones, layout.bandCount);
  // Scaled this way, a band that receives spread weight 1 from every band comes back as 1.
  for (std::uint32_t k = 0; k < layout.bandCount; ++k) normalisation[k] = 1.0f / normalisation[k];
  return normalisation;
}

BandValues allowedNoise(const zet::SoundStreamLayout& layout, const float* spectrum,
                        SpectrumHistory& history, float level, const BandValues& normalisation) {
  const std::uint32_t bands = layout.bandCount;
  BandValues energy{};
  BandValues tonalEnergy{};
  for (std::uint32_t i = 0; i < bands; ++i) {
    float sumMagnitude = 0.0f;
    float sumContribution = 0.0f;
    const std::uint32_t first = layout.bandLimits[i], last = layout.bandLimits[i + 1];
    for (std::uint32_t b = first; b < last; ++b) {
      // Bin 0 holds the block's mean, which says nothing about masking.
      const float re = spectrum[2 * b];
      // Bin 0 gets power 1 whatever its stored value.
      const float im = b == 0 ? 0.0f : spectrum[2 * b + 1];
      float power = b == 0 ? 1.0f : re * re + im * im;
      float phase = 0.0f;
      if (power <= kPowerFloor) {
        power = kPowerFloor;
      } else {
        phase = std::atan2(-im, re);
      }
      const float magnitude = std::sqrt(power);
      sumContribution +=
          tonalContribution(magnitude, phase, history.magnitude1[b], history.phase1[b],
                            history.magnitude2[b], history.phase2[b]);
      sumMagnitude += magnitude;
      energy[i] += power;
      // The history moves only after the contribution is measured, so the prediction uses the two
      // blocks before this one.
      history.magnitude2[b] = history.magnitude1[b];
      history.phase2[b] = history.phase1[b];
      history.magnitude1[b] = magnitude;
      history.phase1[b] = phase;
    }
    const float bins = static_cast<float>(last - first);
    // A band whose mean magnitude per bin is under 2.5 counts as fully noisy.
    const float tonality = sumMagnitude < 2.5f * bins ? 0.0f : sumContribution / sumMagnitude;
    tonalEnergy[i] = tonality * energy[i];
  }

  const BandValues spreadEnergy = spread(energy, bands);
  const BandValues spreadTonal = spread(tonalEnergy, bands);
  // Higher levels lower the offset by level/4, capped at 12 from level 48, so more noise is
  // allowed; level 20 gives 5.
  const float qualityOffset = level >= 48.0f ? 12.0f : level / 4.0f;
  BandValues allowed{};
  for (std::uint32_t k = 0; k < bands; ++k) {
    const float s = spreadEnergy[k];
    const float tonality = s <= kPowerFloor ? 0.0f : std::clamp(spreadTonal[k] / s, 0.0f, 1.0f);
    const float loudness = 10.0f * std::log10(s);
    // A fully tonal band k sits 26.5 + k - qualityOffset dB below its spread energy, a noisy one
    // 17.5 - qualityOffset; band 10, tonal, at level 0 gives 36.5.
    const float offset = tonality * (14.5f + static_cast<float>(k)) + (1.0f - tonality) * 5.5f +
                         12.0f - qualityOffset;
    // A band quieter than its offset allows no noise at all rather than less than 1.
    const float noise = loudness < offset ? 0.0f : std::pow(10.0f, (loudness - offset) / 10.0f);
    allowed[k] = noise * normalisation[k];
  }
  return allowed;
}

}  // namespace movra
