// The images the simulated device keeps (DeviceState::images): one store per load command
// ("MMC" raster images of loadGHMMC, "MMC1" band images of loadGHMMC1, "NV" column images of
// loadGHNV, "RAM" the column image of loadRAMBitMap), each by image number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/device_state.h"
#include "sim/picture.h"

namespace kasolink::sim {

// The format each store holds.
ImageLayout storeLayout(const std::string& store);

// Keeps `image` under `index`; the empty image (00 00 00 00) clears the slot.
void storeImage(DeviceState& s, const std::string& store, int64_t index, const std::string& image);

// The picture of a stored image; nothing when the slot is empty.
std::optional<Picture> storedPicture(const DeviceState& s, const std::string& store, int64_t index);

// The logo a receipt's graphics header `index` asks for: the column image of that number, else
// the raster one, else the band one. `store` names where it was found.
std::optional<Picture> headerLogo(const DeviceState& s, int64_t index, std::string& store);

}  // namespace kasolink::sim
