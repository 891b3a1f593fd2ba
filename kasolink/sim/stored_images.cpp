// The device's image stores (stored_images.h).
#include "sim/stored_images.h"

namespace kasolink::sim {

// Keeps images by store name and number in DeviceState and decodes them only when one is asked
// for. The store name alone fixes the layout, so bytes must be stored under the name that matches
// their format; names other than the two tested, "NV" and "RAM" among them, mean column images.
ImageLayout storeLayout(const std::string& store) {
  if (store == "MMC") return ImageLayout::Raster;
  if (store == "MMC1") return ImageLayout::Band;
  return ImageLayout::Column;
}

void storeImage(DeviceState& s, const std::string& store, int64_t index, const std::string& image) {
  auto& images = s.images[store];
  if (image == std::string(4, '\0')) {
    images.erase(index);
  } else {
    images[index] = image;
  }
}

std::optional<Picture> storedPicture(const DeviceState& s, const std::string& store, int64_t index) {
  // Uses find, because operator[] would add an empty store and cannot be used on a const state.
  const auto found = s.images.find(store);
  if (found == s.images.end()) return std::nullopt;
  const auto image = found->second.find(index);
  if (image == found->second.end()) return std::nullopt;
  return decodeImage(storeLayout(store), image->second);
}

std::optional<Picture> headerLogo(const DeviceState& s, int64_t index, std::string& store) {
  // The order is the priority: if number 3 exists in "MMC" and "MMC1", the "MMC" picture is
  // returned. store is left unchanged when none is found.
  for (const char* name : {"NV", "MMC", "MMC1"}) {
    if (auto picture = storedPicture(s, name, index)) {
      store = name;
      return picture;
    }
  }
  return std::nullopt;
}

}  // namespace kasolink::sim
