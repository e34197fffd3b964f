// Filters described by constant tables: a plug-in lists each filter's name, run routine, help page,
// parameters and options, and one call registers them all in table order.
#pragma once

#include <cstdint>

#include "plugins/frame/filter_frame.h"

struct ParameterDefinition {
  int slot;  // 0 ends the list
  const char* name;
  const char* value;
  const char* step;
  int16_t kind;
};
struct OptionDefinition {
  int slot;  // 0 ends the list
  const char* name;
  int16_t value;
  int16_t group;
};
struct FilterDefinition {
  const char* name;
  FilterRunProc run;
  const char* page;  // below the plug-in's help folder
  int topic;
  ParameterDefinition parameters[kFilterLastSlot];
  OptionDefinition options[10];
};

// Registers every definition; each filter's help page is the folder followed by its page. Answers 1.
int RegisterFilterDefinitions(const FilterDefinition* definitions, int count, const char* helpFolder);
