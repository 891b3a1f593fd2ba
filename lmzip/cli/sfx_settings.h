// The settings of `lmzip-cli sfx`: the self-extractor's configuration (TSFXConfig) from a file and
// from options, by property name.
#pragma once

#include <string>

#include "lmzip/engine/archive/sfx/sfx_config.h"

namespace lmzip::cli {

// Sets the property `name` (Caption, DefaultPath, CmdLine, InfoTitle, InfoText, OverwriteMode,
// AutoExtract, UserCanChooseFiles, UserCanChangeOverwrite, UserCanDisableCmdLine; any case) to
// `value`. A name ending in "@" reads the value from the file `value`. False with `error` set for
// an unknown name, a value that does not fit or an unreadable file.
bool applySfxSetting(engine::TSFXConfig& config, const std::string& name, const std::string& value, std::string& error);

// Reads `path`: a configuration block (it starts with "MPU", checked like the extractor checks
// it), or text lines "Name=Value" ("#" starts a comment line; in values "\n" is a line break and
// "\\" a backslash). False with `error` naming the file and the line or the block's fault.
bool readSfxConfigFile(const std::string& path, engine::TSFXConfig& config, std::string& error);

}  // namespace lmzip::cli
