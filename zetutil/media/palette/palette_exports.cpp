// The exported palette builder of media input.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/media/palette/palette_analysis.h"

// Returns 0 for a null source or palette or a true-colour source; otherwise it returns the frame
// count that analysePalette reports.
ZET_EXPORT uint32_t ZET_CALL GFileBestPalette(GFile* source, uint8_t* palette, const uint8_t* frame, uint32_t width,
                                              uint32_t height, uint32_t pitch, int32_t left, int32_t top,
                                              int32_t rightMargin, int32_t bottomMargin, int32_t denoise,
                                              int32_t smoothing, int32_t contrast, int32_t brightness, float gamma,
                                              int32_t blackClamp) {
  return zet::guardedExport(uint32_t{0}, [&]() -> uint32_t {
    if (!source || !palette || source->true_color) return 0;
    zet::FrameFilters filters;
    filters.smoothing = static_cast<std::uint32_t>(smoothing);
    filters.colours.denoise = denoise;
    filters.colours.contrast = contrast;
    filters.colours.brightness = brightness;
    filters.colours.gamma = gamma;
    filters.colours.blackClamp = blackClamp;
    // A null frame passes no previous frame, leaving the analysis nothing delivered to compare
    // against.
    const zet::DeliveredIndices previous{frame, width, height, pitch, left, top, rightMargin, bottomMargin};
    return zet::analysePalette(source, palette, frame ? &previous : nullptr, filters);
  });
}
