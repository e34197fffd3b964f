// Where the workspace puts a new child frame: a step right and down from the frames already there, and
// always inside the workspace.
#pragma once

#include <QRect>
#include <QSize>

// The rectangle of the child frame of `size` that comes after `count` frames in a workspace of
// `workspace` size: the frame is no larger than the workspace, and stands `count` steps of `step`
// pixels right and down of the top left corner, the steps counted again from the corner whenever the
// frame would cross the workspace's right or bottom edge.
QRect CascadeFrameRect(QSize workspace, QSize size, int count, int step);
