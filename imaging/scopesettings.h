#pragma once
#include <QImage>

// The one block of scope settings the whole program shares: the scope player writes it, and
// every computation works on its own copy taken just before it starts. A width or height of 31
// means that no player has announced its size yet.
struct ScopeSettings {
    static constexpr int kUnannounced = 31;

    int width = kUnannounced; // size of the scope pictures (the size of the showing item)
    int height = kUnannounced;
    bool composite = false; // waveform: one combined RGB panel
    bool luminance = false; // waveform: one luminance panel
    int intencity = 20;     // waveform brightness per hit
    double gain = 1.0;      // vectorscope scale

    bool announced() const { return width != kUnannounced && height != kUnannounced; }
    bool operator==(const ScopeSettings &) const = default;

    // The black picture every scope draws on (RGB32, width x height); null when the size is
    // not announced yet or the picture cannot be made.
    QImage blankCanvas() const
    {
        if (width <= 0 || height <= 0)
            return {};
        QImage canvas(width, height, QImage::Format_RGB32);
        if (!canvas.isNull())
            canvas.fill(Qt::black);
        return canvas;
    }
};
