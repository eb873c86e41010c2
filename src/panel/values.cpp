/*
 * Moves values between panel controls and plain C++ types through four records, one per value
 * kind. Each record's type tag is set once at initialisation and each call replaces the payload,
 * so results are copied out before returning. Nothing may rely on a record's contents after
 * another call of the same kind.
 */
#include "panel/values.h"

#include "util/text.h"

namespace sliders {

namespace {

LWValue stringValue = {VALUE_STRING};
LWValue intValue = {VALUE_INT};
LWValue floatValue = {VALUE_FLOAT};
LWValue colorValue = {VALUE_IVECTOR};

}  // namespace

LWPanControlDesc controlDesc;

intptr_t getInt(PanelControl *control, int attribute) {
  if (!control) return 0;
  // Cleared first because the record still holds the previous call's number; a control that writes
  // nothing then reads as 0.
  intValue.intv.value = 0;
  control->get(control, attribute, &intValue);
  return intValue.intv.value;
}

void setInt(PanelControl *control, int attribute, intptr_t value) {
  if (!control) return;
  intValue.intv.value = value;
  control->set(control, attribute, &intValue);
}

double getFloat(PanelControl *control) {
  if (!control) return 0.0;
  floatValue.flt.value = 0.0;
  control->get(control, CTL_VALUE, &floatValue);
  return floatValue.flt.value;
}

void setFloat(PanelControl *control, double value) {
  if (!control) return;
  floatValue.flt.value = value;
  control->set(control, CTL_VALUE, &floatValue);
}

void getText(PanelControl *control, char *buffer, int bufferLength) {
  if (!control) return;
  stringValue.str.buf = buffer;
  stringValue.str.bufLen = bufferLength;
  control->get(control, CTL_VALUE, &stringValue);
}

void setText(PanelControl *control, char *text, int bufferLength) {
  if (!control) return;
  stringValue.str.buf = text;
  stringValue.str.bufLen = bufferLength;
  control->set(control, CTL_VALUE, &stringValue);
}

void showColor(PanelControl *control, const float rgb[3]) {
  if (!control) return;
  // Adding 0.5 before truncation rounds to the nearest step: 0.5 becomes 128, which reads back as
  // about 0.502. Nothing is held to 255 here, so 2.0 is sent as 510.
  for (int i = 0; i < 3; ++i)
    colorValue.ivec.val[i] = saturateToInt32(static_cast<double>(rgb[i]) * 255.0 + 0.5);
  control->set(control, CTL_VALUE, &colorValue);
}

void readColor(PanelControl *control, float rgb[3]) {
  if (!control) return;
  control->get(control, CTL_VALUE, &colorValue);
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>(colorValue.ivec.val[i]) / 255.0f;
}

void redraw(PanelControl *control) {
  if (control) control->draw(control, DRAW_REFRESH);
}

}  // namespace sliders
