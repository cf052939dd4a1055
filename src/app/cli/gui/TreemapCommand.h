#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>

class KeptTree;

// `trovalix-report --chart treemap`: the treemap of the entry `folder` of
// `tree`, `size` pixels, as a PNG picture. An empty text when it was written,
// else the reason.
QString WriteTreemapChart(const KeptTree& tree, uint32_t folder, QSize size, const QByteArray& pngFile);
