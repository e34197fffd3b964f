// The plug-in's identity and its ten filters with their parameters, options and help pages.
#include <iterator>

#include "plugins/frame/filter_definitions.h"
#include "plugins/glissade/glissade_filters.h"

namespace {

// Describes ten filters in one table and offers them to the host through kFilterPluginIdentity,
// whose callback passes the table on for registration. Trace Edges and Edge Enhance both take
// their first four options from this array, so a change here reaches both.
constexpr OptionDefinition kChannelOptions[] = {
    {1, "Red", 1, 1}, {2, "Green", 1, 2}, {3, "Blue", 1, 3}, {4, "Circulare Overflow", 0, 4}};

// The number that opens a parameter or option is the slot its run routine asks for. Scale Picture
// reads parameters 1 to 4 and 6 and options 1 and 4, so renumbering here needs the same change
// there. A parameter's third value is its starting one, as 320 for New Width; an option's last
// number is its group. Row order sets each filter's index in the host's list and is independent of
// the help topic number after the page name.
const FilterDefinition kFilters[] = {
    {"Antialiasing", AntialiasingRun, "antialiasing.htm", 3,
     {{1, "Threshold", "8", "0", 14}, {3, "Passes", "4", "0", 12}},
     {{1, "Horizontal", 0, 1}, {2, "Vertical", 0, 1}, {3, "Both", 1, 1}, {4, "Cross", 0, 1}}},
    {"Over Sampling", OverSamplingRun, "oversampling.htm", 6,
     {{1, "Oversampling ratio", "2", "0", 10}, {3, "Filtering Layers", "2", "0", 12}},
     {{1, "Horizontal", 1, 1}, {2, "Vertical", 1, 2}, {4, "Compute Extrapolations", 1, 3}}},
    {"Adaptive Blur", AdaptiveBlurRun, "adaptiveblur.htm", 1,
     {{1, "Threshold", "8", "0", 12}},
     {{1, "Horizontal", 0, 1}, {2, "Vertical", 0, 1}, {3, "Both", 1, 1}}},
    {"Speed Blur", SpeedBlurRun, "speedblur.htm", 9, {{1, "Distance", "20", "0", 0}, {3, "Angle", "0", "0", 10}}, {}},
    {"Gaussian Blur", GaussianBlurRun, "gaussianblur.htm", 5,
     {{1, "Blur Level", "2", "0", 12}, {3, "Radius", "2", "0", 12}}, {}},
    {"Scale Picture", ScalePictureRun, "scalepicture.htm", 8,
     {{1, "New Width", "320", "0", 5},
      {2, "New Height", "240", "0", 6},
      {3, "X Offset", "160", "0", 5},
      {4, "Y Offset", "120", "0", 6},
      {6, "Clear Color", "0 0 0", "0 0 0", 1}},
     {{1, "Clear Background", 1, 0}, {2, "Keep Background", 0, 0}, {4, "Compute Extrapolations", 1, 1}}},
    {"Trace Edges", TraceEdgesRun, "traceedges.htm", 10,
     {{2, "Divide", "1", "0", 10}, {3, "Offset/Bias", "0", "0", 0}},
     {kChannelOptions[0], kChannelOptions[1], kChannelOptions[2], kChannelOptions[3]}},
    {"Edge Enhance", EdgeEnhanceRun, "edgeenhance.htm", 4,
     {{2, "Divide", "1", "0", 10}, {3, "Offset/Bias", "0", "0", 0}},
     {kChannelOptions[0], kChannelOptions[1], kChannelOptions[2], kChannelOptions[3], {6, "Small", 1, 5},
      {7, "Medium", 0, 5}, {8, "Huge", 0, 5}}},
    {"Radial Blur", RadialBlurRun, "radialblur.htm", 7,
     {{1, "X Center", "320", "0", 5},
      {2, "Y Center", "240", "0", 6},
      {3, "Radius", "100", "0", 5},
      {4, "B-Radius", "240", "0", 5},
      {5, "Max Passes", "5", "0", 12}},
     {}},
    {"Alpha Blur", AlphaBlurRun, "alphablur.htm", 2,
     {{1, "Picture Name", "(none)", "", 4},
      {2, "Max Passes", "5", "0", 12},
      {3, "X Offset", "0", "0", 0},
      {4, "Y Offset", "0", "0", 0}},
     {{1, "Stretch", 1, 1}, {2, "Repeat", 0, 1}, {3, "Normal", 0, 1}, {4, "Negative", 0, 2}}},
};

int RegisterGlissadeFilters() {
  // The count follows the table, so a new row needs no change here. The folder is put before each
  // page name, as in plug-ins\glissade\scalepicture.htm.
  return RegisterFilterDefinitions(kFilters, static_cast<int>(std::size(kFilters)), "plug-ins\\glissade\\");
}

}  // namespace

// The name comes back as the family of each filter in the host's list.
const FilterPluginIdentity kFilterPluginIdentity = {"Glissade", 1.0, RegisterGlissadeFilters};
