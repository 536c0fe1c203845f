#include "pages/control.h"

#include "ui_control.h"

#include "link/link.h"
#include "model/controlpanelsnapshot.h"
#include "model/eepromcells.h"
#include "model/messagetext.h"
#include "model/modeltable.h"
#include "model/parameterwrite.h"
#include "model/voltage.h"
#include "pages/controlpanelhelp.h"
#include "widgets/controlid.h"
#include "widgets/dialogfont.h"
#include "widgets/messagebox.h"
#include "widgets/unwrittenmark.h"
#include "widgets/waitcursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Which slider and value label of the template belong to each parameter,
// and the position the page takes the controller to hold before it has read
// it.
struct RowControls {
    ParameterId id;
    int slider;
    int value;
    uint16_t remembered;
};

constexpr std::array<RowControls, kParameterCount> kRowControls = {{
    {ParameterId::MaxOutputCurrent, controlpanel::kMaxOutputCurrentSlider,
     controlpanel::kMaxOutputCurrentValue, 100},
    {ParameterId::UnderVoltage, controlpanel::kUnderVoltageSlider, controlpanel::kUnderVoltageValue,
     0},
    {ParameterId::OverVoltage, controlpanel::kOverVoltageSlider, controlpanel::kOverVoltageValue,
     0},
    {ParameterId::ThrottleUpRate, controlpanel::kThrottleUpRateSlider,
     controlpanel::kThrottleUpRateValue, 0},
    {ParameterId::ThrottleDownRate, controlpanel::kThrottleDownRateSlider,
     controlpanel::kThrottleDownRateValue, 0},
    {ParameterId::BrakeCurrent, controlpanel::kBrakeCurrentSlider, controlpanel::kBrakeCurrentValue,
     100},
}};

constexpr char kUnderTooHigh[] = "UnderVoltage cannot be greater than OverVoltage.";
constexpr char kOverTooLow[] = "OverVoltage cannot be less than UnderVoltage.";

} // namespace

CControl::CControl(CLink& link, QWidget* parent)
    : CPage(link, QString(), parent), m_ui(std::make_unique<Ui::CControl>()),
      m_model(&LookupModel(kUnknownModelCode))
{
    m_ui->setupUi(this);
    setFont(DialogFont());
    GrowToText(*this);

    m_modelName = TemplateControl<QLabel>(*this, controlpanel::kModelName);
    m_highPedalDisable = TemplateControl<QCheckBox>(*this, controlpanel::kHighPedalDisable);
    m_plugBrake = TemplateControl<QCheckBox>(*this, controlpanel::kPlugBrake);
    m_setButton = TemplateControl<QPushButton>(*this, controlpanel::kSet);

    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SliderRow& row = m_rows[i];
        row.parameter = &Parameters()[i];
        Q_ASSERT(row.parameter->Id() == kRowControls[i].id);
        row.slider = TemplateControl<CTrackBar>(*this, kRowControls[i].slider);
        row.value = TemplateControl<QLabel>(*this, kRowControls[i].value);
        row.remembered = kRowControls[i].remembered;
        row.held = row.remembered;
        // The thresholds take their ranges from the model row once one has
        // been read; until then the slider keeps its own.
        if (!row.parameter->IsThreshold())
            row.slider->setRange(0, row.parameter->Maximum(*m_model));
        connect(row.slider, &CTrackBar::Notified, this,
                [this, &row](CTrackBar::Notification kind, int position) {
                    OnSliderNotification(row, kind, position);
                });
    }

    connect(m_setButton, &QPushButton::clicked, this, &CControl::OnSet);
    connect(TemplateControl<QPushButton>(*this, controlpanel::kRefresh), &QPushButton::clicked,
            this, &CControl::OnRefresh);
    connect(TemplateControl<QPushButton>(*this, controlpanel::kDefaults), &QPushButton::clicked,
            this, &CControl::OnDefaults);
    connect(m_highPedalDisable, &QCheckBox::clicked, this, &CControl::OnChangeCheck);
    connect(m_plugBrake, &QCheckBox::clicked, this, &CControl::OnChangeCheck);
    ApplyControlPanelHelp(*this, *m_model);
}

CControl::~CControl() = default;

void CControl::OnSetActive()
{
    if (!m_refreshed)
        Refresh(true);
}

void CControl::Reload()
{
    Refresh(true);
}

void CControl::OnRefresh()
{
    Refresh(false);
}

void CControl::Refresh(bool force)
{
    m_refreshed = true;
    CWaitCursor wait;
    ControlPanelSnapshot snapshot;
    bool failed = false;
    try {
        ReadControlPanel(Link(), snapshot);
    } catch (const CZelException&) {
        failed = true;
    }
    // What was read before a failure is shown all the same.
    Show(snapshot, force);
    // Off after every refresh, also one that failed or that shows values
    // other than the remembered ones: the next change of any control checks
    // them all again.
    EnableSet(false);
    if (failed) {
        wait.Release();
        Failed();
    } else {
        Q_EMIT Outcome(QStringLiteral("Control Panel read"));
    }
}

void CControl::Show(const ControlPanelSnapshot& snapshot, bool force)
{
    if (!snapshot.modelCode)
        return;
    const ModelInfo& model = snapshot.Model();
    if (force || !m_modelApplied || model.Code() != m_model->Code())
        ApplyModel(model);

    for (ParameterId id : kControlPanelReadOrder) {
        const std::optional<ParameterReading>& reading = snapshot.Reading(id);
        if (!reading)
            return;
        SliderRow& row = Row(id);
        if (force)
            row.remembered = reading->position;
        row.held = reading->position;
        SetSlider(row, reading->position);
    }

    if (!snapshot.switchByte)
        return;
    const Switches switches = snapshot.GetSwitches();
    m_rememberedSwitchByte = *snapshot.switchByte;
    m_rememberedSwitches = switches;
    m_heldSwitches = switches;
    m_highPedalDisable->setChecked(switches.highPedalDisable);
    m_plugBrake->setChecked(switches.plugBrake);

    if (snapshot.options)
        m_highPedalDisable->setEnabled(snapshot.HighPedalDisableMayChange());
}

void CControl::ApplyModel(const ModelInfo& model)
{
    m_model = &model;
    m_modelApplied = true;
    m_modelName->setText(QString::fromStdString(model.Name()));
    ApplyControlPanelHelp(*this, model);
    for (SliderRow& row : m_rows)
        if (row.parameter->IsThreshold())
            row.slider->setRange(0, row.parameter->Maximum(model));
}

void CControl::EnableSet(bool enable)
{
    m_setButton->setEnabled(enable);
    MarkUnwrittenControls();
    Q_EMIT UnwrittenChanges(enable);
}

void CControl::MarkUnwrittenControls()
{
    for (const SliderRow& row : m_rows)
        MarkUnwritten(*row.value, row.slider->value() != row.held, true);
    const Switches shown = ShownSwitches();
    MarkUnwritten(*m_highPedalDisable, shown.highPedalDisable != m_heldSwitches.highPedalDisable,
                  false);
    MarkUnwritten(*m_plugBrake, shown.plugBrake != m_heldSwitches.plugBrake, false);
}

void CControl::Failed()
{
    // What was written before the failure is remembered now.
    MarkUnwrittenControls();
    ShowNotResponding(this);
    Q_EMIT Outcome(QString::fromLatin1(kNotResponding));
}

void CControl::OnSet()
{
    if (!Link().IsOpen())
        return;
    CWaitCursor wait;
    QStringList written;
    try {
        for (SliderRow& row : m_rows) {
            const auto position = static_cast<uint16_t>(row.slider->value());
            if (position == row.remembered)
                continue;
            WriteRow(row, position);
            row.remembered = position;
            row.held = position;
            SetSlider(row, position);
            written << QString::fromLatin1(row.parameter->Label());
        }

        const Switches shown = ShownSwitches();
        const uint8_t switchByte = ComposeSwitchByte(shown);
        if (switchByte != m_rememberedSwitchByte) {
            Link().SetEeprom(eeprom::kSwitches, switchByte);
            m_rememberedSwitchByte = switchByte;
            m_rememberedSwitches = shown;
            m_heldSwitches = shown;
            written << QStringLiteral("Switches");
        }
        EnableSet(false);
    } catch (const CZelException&) {
        // What was written stays remembered; the rest is written by the
        // next Set, a threshold whose high byte failed in full again.
        wait.Release();
        Failed();
        return;
    }
    if (!written.isEmpty())
        Q_EMIT Outcome(written.join(QStringLiteral(", ")) +
                       QString::fromLatin1(kWrittenAndVerified));
}

void CControl::WriteRow(const SliderRow& row, uint16_t position)
{
    const Parameter& parameter = *row.parameter;
    // The page holds slider positions, not what the controller stores (a
    // value beyond the slider was shown at its end), so every cell of the
    // parameter is written.
    for (const CellWrite& write :
         ParameterWrites(parameter, std::nullopt, parameter.Stored(position, *m_model)))
        Link().SetEeprom(write.cell, write.value);
}

void CControl::OnDefaults()
{
    CWaitCursor wait;
    for (SliderRow& row : m_rows) {
        // The over voltage goes to the end of its slider, the model's
        // maximum.
        const int position =
            std::min(row.parameter->DefaultPosition(*m_model), row.slider->maximum());
        if (row.slider->value() != position)
            SetSlider(row, static_cast<uint16_t>(position));
    }
    OnChangeCheck();
}

// See CTrackBar for which of the user's actions arrive as which kind. The
// final position of a drag adds nothing to the moves before it. A drag move
// is judged at the position it carries, anything else at the slider's; each
// one that finds the thresholds in conflict warns, except the end of an
// interaction, which corrects what is left in silence (a pair shown as the
// controller held it, the first time its thumb is touched).
void CControl::OnSliderNotification(SliderRow& row, CTrackBar::Notification kind, int position)
{
    using Notification = CTrackBar::Notification;
    if (kind == Notification::DragFinal)
        return;
    if (kind != Notification::DragInProgress)
        position = row.slider->value();
    const bool warn = kind != Notification::EndOfInteraction;

    // The threshold the user moved gives way; the other one stays.
    bool corrected = false;
    if (row.parameter->Id() == ParameterId::UnderVoltage) {
        const int over = Row(ParameterId::OverVoltage).slider->value();
        if (!Consistent(position, over)) {
            if (warn)
                Warn(row, kUnderTooHigh);
            // The model table keeps the under-voltage minimum at or below
            // the over-voltage minimum, so this ends within the slider.
            position = NearestConsistentPosition(Threshold::Under, static_cast<uint16_t>(position),
                                                 static_cast<uint16_t>(over), 0, *m_model);
            corrected = true;
        }
    } else if (row.parameter->Id() == ParameterId::OverVoltage) {
        const int under = Row(ParameterId::UnderVoltage).slider->value();
        if (!Consistent(under, position)) {
            if (warn)
                Warn(row, kOverTooLow);
            position = NearestConsistentPosition(Threshold::Over, static_cast<uint16_t>(position),
                                                 static_cast<uint16_t>(under),
                                                 row.slider->maximum(), *m_model);
            corrected = true;
        }
    }

    ShowValue(row, static_cast<uint16_t>(position));
    if (corrected)
        row.slider->setValue(position);
    OnChangeCheck();
}

void CControl::Warn(SliderRow& row, const char* text)
{
    row.slider->CancelInteraction();
    ShowMessage(this, QString::fromLatin1(text), QMessageBox::Warning);
}

void CControl::OnChangeCheck()
{
    bool differs = ShownSwitches() != m_rememberedSwitches;
    for (const SliderRow& row : m_rows)
        differs = differs || row.slider->value() != row.remembered;
    EnableSet(differs);
}

void CControl::SetSlider(SliderRow& row, uint16_t position)
{
    if (row.slider->value() != position)
        row.slider->setValue(position);
    ShowValue(row, position);
}

void CControl::ShowValue(const SliderRow& row, uint16_t position)
{
    const std::string text = row.parameter->LabelText(position, *m_model);
    row.value->setText(QString::fromStdString(text));
    ShowParameterValue(*row.slider, *row.parameter, text);
}

Switches CControl::ShownSwitches() const
{
    return {m_highPedalDisable->isChecked(), m_plugBrake->isChecked()};
}

CControl::SliderRow& CControl::Row(ParameterId id)
{
    return m_rows[static_cast<std::size_t>(id)];
}

bool CControl::Consistent(int underPosition, int overPosition) const
{
    return ThresholdsConsistent(static_cast<uint16_t>(underPosition),
                                static_cast<uint16_t>(overPosition), *m_model);
}
