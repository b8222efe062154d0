// Blinkor: the LED indicator control. A round lamp in one of five colour
// states (unlit, green, red, blue, yellow), steady or blinking once a second,
// in two sizes (22 and 30 pixels). This header is the library's whole
// interface; link the `blinkor` shared library to use it from any Qt program.
//
// The control holds nine pictures, one per size and colour state (there is no
// large yellow one), stacked at its top-left corner, and shows the one its
// state asks for. A value outside an enumeration is kept and returned as set,
// and changes no picture. A host keeps the three properties in its own store
// through WriteProperties / ReadProperties, which leave out default values.
//
// Its accessible description names the lamp shown: "off", "green", "red",
// "blue" or "yellow", and "red, blinking" (the lit colour) while it blinks;
// its accessible name is "LED" until the host gives it a caption.
#pragma once

#include <QVariantMap>
#include <QWidget>
#include <array>

#if defined(blinkor_EXPORTS)
#define BLINKOR_EXPORT Q_DECL_EXPORT
#else
#define BLINKOR_EXPORT Q_DECL_IMPORT
#endif

class QTimer;

class BLINKOR_EXPORT LedMedio : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Colore READ Colore WRITE setColore NOTIFY ColoreChanged)
  Q_PROPERTY(int Opzioni READ Opzioni WRITE setOpzioni NOTIFY OpzioniChanged)
  Q_PROPERTY(int Dimensione READ Dimensione WRITE setDimensione NOTIFY DimensioneChanged)
public:
  enum ColoreEnum { Spento = 1, Verde = 2, Rosso = 3, Blu = 4, Giallo = 5 };
  Q_ENUM(ColoreEnum)
  enum OpzioniEnum { Normale = 1, Lampeggiante = 2 };
  Q_ENUM(OpzioniEnum)
  enum DimensioniEnum { Medio = 1, Grande = 2 };
  Q_ENUM(DimensioniEnum)

  explicit LedMedio(QWidget *parent = nullptr);
  ~LedMedio() override;

  qint32 Colore() const { return colore_; }
  void setColore(qint32 New_Colore);
  qint32 Opzioni() const { return opzioni_; }
  void setOpzioni(qint32 New_Opzioni);
  qint32 Dimensione() const { return dimensione_; }
  void setDimensione(qint32 New_Dimensione);

  // The host's property store: "Colore", "Opzioni" and "Dimensione", each
  // read with the default 1; writing removes the entry of a value equal to
  // the default.
  void ReadProperties(const QVariantMap &store);
  void WriteProperties(QVariantMap &store) const;

  // The face colour of each picture, Image1 to Image9 (index 0 to 8).
  static QColor faceColour(int image);

  // The size of the lamp of the size in force, for layouts.
  QSize sizeHint() const override;

signals:
  void ColoreChanged(qint32 value);
  void OpzioniChanged(qint32 value);
  void DimensioneChanged(qint32 value);

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private slots:
  // The blink, every 1000 ms while Opzioni is Lampeggiante.
  void Timer1_Timer();

private:
  void sizeTo(int image);
  void showPicture(int image, bool on) { visible_[size_t(image - 1)] = on; }
  bool isShown(int image) const { return visible_[size_t(image - 1)]; }
  void changed();

  qint32 colore_ = Spento;
  qint32 opzioni_ = Normale;
  qint32 dimensione_ = Medio;
  int coloreLampeggio_ = 0; // 0 = none, 1 green .. 4 yellow
  std::array<bool, 9> visible_{};
  QTimer *timer1_ = nullptr;
};
