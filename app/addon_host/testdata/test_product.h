// The product folder of the build, whose add-ons the tests load.
#pragma once

#include <string>

inline const std::string kTestProduct = std::string(ORVEX_BINARY_DIR) + "/product/";
