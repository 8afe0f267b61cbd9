#pragma once
#include <QImage>
#include <QObject>
#include <QVariantList>

// Turns a picture into four normalised 256-bin histograms (luminance, red, green, blue). Entries
// 0..255 hold each value's share of the pixels; entry 256 is the largest share. One instance is
// never shared between threads.
class HistoCalc : public QObject
{
    Q_OBJECT
public:
    explicit HistoCalc(QObject *parent = nullptr);

    // Returns false, leaving the lists untouched, for a null picture.
    bool calcHistograms(const QImage &picture, QVariantList &luma, QVariantList &red,
                        QVariantList &green, QVariantList &blue);
};
