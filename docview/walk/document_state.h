// What a picture document shows and where its histories stand, to compare a document with itself before
// a step: the random walk and the memory sweep check steps with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "docview/picture_document.h"
#include "picture/composition.h"
#include "picture/composition_history.h"
#include "picture/selection.h"
#include "picture/sprite.h"
#include "picture/undo_stack.h"

// Everything a picture holds that undo and redo must give back: pixels, alpha and file facts.
struct PictureState {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> alpha;
  PictureFacts facts;
  std::string path;
  bool operator==(const PictureState&) const = default;
};

inline PictureState StateOf(const CPicture& picture) {
  PictureState state{picture.GetWidth(), picture.GetHeight(), {}, {}, picture.GetFacts(), picture.GetFilePath()};
  if (!picture.HasPixels()) return state;
  for (int y = 0; y < state.height; ++y) {
    const uint8_t* row = picture.GetRow(y);
    state.pixels.insert(state.pixels.end(), row, row + static_cast<size_t>(state.width) * 3);
    if (picture.HasAlpha()) {
      const uint8_t* alpha = picture.GetAlphaRow(y);
      state.alpha.insert(state.alpha.end(), alpha, alpha + state.width);
    }
  }
  return state;
}

// What a composition shows: the composite and, from the bottom up, each sprite's place and pixels, and
// which sprite lies where (two sprites alike may swap places).
struct CompositionState {
  PictureState composite;
  std::vector<SpriteRect> boxes;
  std::vector<PictureState> leaves;
  std::vector<uint64_t> order;
  bool operator==(const CompositionState&) const = default;
};

inline void AddLeaves(const CSprite& sprite, std::vector<PictureState>* leaves) {
  if (sprite.GetChildCount() == 0) leaves->push_back(StateOf(sprite));
  for (const CSprite* child : sprite.GetChildren()) AddLeaves(*child, leaves);
}

inline CompositionState StateOf(const CComposition& composition) {
  CompositionState state{StateOf(static_cast<const CPicture&>(composition)), {}, {}, composition.GetOrder()};
  for (const CSprite* sprite : composition.GetSprites()) {
    state.boxes.push_back(sprite->GetBounds());
    AddLeaves(*sprite, &state.leaves);
  }
  return state;
}

// What a document's history can give back: its picture and, in composition mode, its composition.
struct DocumentState {
  PictureState picture;
  std::optional<CompositionState> composition;
  bool operator==(const DocumentState&) const = default;
};

inline DocumentState StateOf(COrvexKyPictureDoc& document) {
  DocumentState state{StateOf(*document.GetPicture()), std::nullopt};
  if (document.IsCompositionMode()) state.composition = StateOf(*document.GetComposition());
  return state;
}

// Where the document's two histories stand: the place of Undo, whether Redo acts, the steps held and the
// steps recorded so far, and whether a composition step is left begun (every command commits its own).
struct HistoryMarks {
  int undoTop = 0;
  int undoUsed = 0;
  uint64_t undoRecorded = 0;
  int compositionPosition = 0;
  int compositionCanRedo = 0;
  uint64_t compositionRecorded = 0;
  bool compositionStepBegun = false;
  bool operator==(const HistoryMarks&) const = default;
  bool Recorded(const HistoryMarks& before) const {
    return undoRecorded != before.undoRecorded || compositionRecorded != before.compositionRecorded;
  }
};

inline HistoryMarks MarksOf(COrvexKyPictureDoc& document) {
  CUndoStack& undo = document.GetUndoStack();
  CCompositionHistory& history = document.GetHistory();
  return {undo.GetTop(), undo.GetUsedCount(), undo.GetRecordedCount(),
          history.GetPosition(), history.CanRedo(), history.GetRecordedCount(), history.HasBegunStep()};
}

// The selection's mask, row by row; nothing without a selection.
inline std::optional<std::vector<uint8_t>> MaskOf(const CSelection* selection) {
  if (selection == nullptr) return std::nullopt;
  std::vector<uint8_t> mask;
  if (!selection->HasMask()) return mask;
  for (int y = 0; y < selection->GetHeight(); ++y) {
    const std::span<const uint8_t> row = selection->MaskRow(y);
    mask.insert(mask.end(), row.begin(), row.end());
  }
  return mask;
}

// What a step changes that no step records for Undo: the selection, and which sprite floats or is current
// and where.
struct UnrecordedState {
  std::optional<std::vector<uint8_t>> mask;
  const CSprite* sprite = nullptr;
  std::optional<SpriteRect> spriteBox;
  bool operator==(const UnrecordedState&) const = default;
};

inline UnrecordedState UnrecordedStateOf(COrvexKyPictureDoc& document) {
  const CSprite* sprite = document.GetCurrentSprite();
  return {MaskOf(document.GetSelection()), sprite,
          sprite != nullptr ? std::optional<SpriteRect>(sprite->GetBounds()) : std::nullopt};
}
