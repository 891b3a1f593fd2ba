// Device initialisation and fiscalisation: initialise the printer (0xF0), the electronic journal
// (0xF3) and the fiscal module (0xF4), defiscalise the fiscal module (0xF1), enable an inspection
// (0xF6) and fiscalise the device (0xB0). Each sends one frame of converted texts with
// sendCommand; the device checks the passwords. Passwords are logged as "*****".
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr auto kServicePassword = secret(", servicePassword ");

constexpr auto service(const char* name, uint8_t code) { return command(name, code, "Device ", kServicePassword); }

constexpr auto kInitFp = service("initFP", 0xF0);
constexpr auto kDefiscalizationFm = service("defiscalizationFM", 0xF1);
constexpr auto kInitElj = service("initELJ", 0xF3);
constexpr auto kInitFm = service("initFM", 0xF4);
constexpr auto kInspectionEnabled = service("inspectionEnabled", 0xF6);
constexpr auto kFiscalization = command("fiscalization", 0xB0, "device ", secret(", password "), text(", dkp "));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int initFP(int device, const char* servicePassword) { return kInitFp.send(device, servicePassword); }

KASOLINK_API int defiscalizationFM(int device, const char* servicePassword) {
  return kDefiscalizationFm.send(device, servicePassword);
}

KASOLINK_API int initELJ(int device, const char* servicePassword) { return kInitElj.send(device, servicePassword); }

KASOLINK_API int initFM(int device, const char* servicePassword) { return kInitFm.send(device, servicePassword); }

KASOLINK_API int inspectionEnabled(int device, const char* servicePassword) {
  return kInspectionEnabled.send(device, servicePassword);
}

KASOLINK_API int fiscalization(int device, const char* password, const char* dkp) {
  return kFiscalization.send(device, password, dkp);
}

}  // extern "C"
