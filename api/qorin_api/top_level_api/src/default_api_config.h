#pragma once

// The API configuration that applies when no hxcor_api_config.xml is found.
extern const char* const kDefaultApiConfig;
