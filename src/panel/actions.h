// The configuration panel's event operations: each reads its control,
// changes the bank and brings the other controls in line. The host calls
// them with the control and its user data, the bank.
#pragma once

#include "bank/bank.h"

namespace sliders {

// Shows the selected slider in the list, the range fields (in display
// units), the slider colour and the "Label" field.
void refreshSliderControls(SliderBank *bank);

// What an opening panel shows of the selected slider, before anything is
// drawn: its row in the list and its range, colour, label and value in the
// fields; nothing for an empty bank. The channel tree stays as it opens.
void showSelectedSlider(SliderBank *bank);

// "Value" shows the selected slider's channel at evalTime in its display
// unit; 0 for an empty bank, an unbound slider or one without an envelope.
// Sets the field without redrawing it.
void showSelectedValue(SliderBank *bank);

// Selects the row chosen and scrolls it into the bank's rows shown.
void onSelectedListEvent(PanelControl *control, void *bank);
void onMoveUp(PanelControl *control, void *bank);
void onMoveDown(PanelControl *control, void *bank);
void onRemoveChannel(PanelControl *control, void *bank);
void onChannelControlEvent(PanelControl *control, void *bank);
void onAddChannelButton(PanelControl *control, void *bank);
void onRangeMinEvent(PanelControl *control, void *bank);
void onRangeMaxEvent(PanelControl *control, void *bank);
void onLabelEvent(PanelControl *control, void *bank);
void onPanelNameEvent(PanelControl *control, void *bank);
void onColorPresetEvent(PanelControl *control, void *bank);
void onSliderColorEvent(PanelControl *control, void *bank);
void onTitleColorEvent(PanelControl *control, void *bank);
// Keys the typed value (from the display unit) into the selected slider's
// channel at the host's time, whatever Auto Key says, then shows it as stored.
void onValueEvent(PanelControl *control, void *bank);

}  // namespace sliders
