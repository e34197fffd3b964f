// The frame every filter plug-in is built on: the filter table behind the two exported entries, the
// helpers with which a plug-in's set-up routines define their filters, and the helpers its run routines use
// to read parameters and report progress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/filter_request.h"

// A filter's run routine: 1 done (also when its parameters make it a no-op), 0 stopped or failed.
using FilterRunProc = int (*)(const FilterParams* params);
// A filter's set-up routine: defines the help page, parameters and options of the current record.
using FilterSetupProc = int (*)(int userValue);

// What each plug-in supplies to the frame, defined once in the plug-in with a constant initialiser.
struct FilterPluginIdentity {
  const char* name;  // the plug-in's label and every filter's family
  double version;
  int (*registerFilters)();  // calls RegisterFilter once per filter, in table order
};
extern const FilterPluginIdentity kFilterPluginIdentity;

// Highest slot index of a record's parameters and options.
inline constexpr int kFilterLastSlot = 10;

// Definition helpers: each works on the record RegisterFilter made current.
int RegisterFilter(const char* name, FilterRunProc run, FilterSetupProc setup, int userValue);
int DefineParameter(int index, const char* name, const char* value, const char* step, int16_t kind,
                    const char* extra);
int DefineOption(int index, const char* name, int16_t value, int16_t group);
void SetHelpPage(const char* page, int topic);

// Run-time helpers. The parameter and option readers answer 0 for a slot the host did not declare.
float ParameterValue(const FilterParams* params, int index);
int OptionValue(const FilterParams* params, int index);
int GetColorParameter(const FilterParams* params, int index, uint8_t* bgr, int animate);
// Copies the parameter's value text; its length + 1, or 0 (output empty) when it does not fit the buffer.
int GetParameterText(const FilterParams* params, int index, char* output, size_t outputSize);

// The request of the call in progress (valid only during a run).
const FilterRequest* CurrentRequest();
// Whether the run in progress is the host's preview: then nothing but the result picture may change.
bool IsPreviewRun();
void ForwardSetRange(int first, int last);
int ForwardStep(int position);
void ForwardText(const char* text);
// The forwarders in the shape of a progress table, for loops that take one.
extern const ProgressOps ForwardProgressOps;
