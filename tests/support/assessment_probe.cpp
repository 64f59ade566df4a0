/*
 * Feeds one JSON case to AssessWeightLoss and records each result the assessment hands to its
 * receiver as a small JSON array, in call order, such as ["gauge", 42] or ["lost", "..."].
 * RunProbeCase returns those steps together with the Error's message, or null when no Error is
 * raised.
 */
#include "assessment_probe.h"

#include "assessment/core/weight_loss.h"
#include "base/error.h"

namespace kilovue {
namespace {

json::Value Str(const std::string& s) {
    json::Value v;
    v.kind = json::Value::Kind::String;
    v.text = s;
    return v;
}

json::Value Num(long long n) {
    json::Value v;
    v.kind = json::Value::Kind::Number;
    v.text = std::to_string(n);
    return v;
}

json::Value Step(std::initializer_list<json::Value> items) {
    json::Value v;
    v.kind = json::Value::Kind::Array;
    v.items = items;
    return v;
}

// Each override appends one step, so the steps record both the order of the calls and how many
// times each one was made.
class Recorder : public AssessmentReceiver {
public:
    json::Value steps{json::Value::Kind::Array};

    void ClearCareLevel() override { steps.items.push_back(Step({Str("clear")})); }
    void ThresholdText(int k, const std::string& text) override {
        steps.items.push_back(Step({Str("l" + std::to_string(k)), Str(text)}));
    }
    void WeightLostText(const std::string& text) override {
        steps.items.push_back(Step({Str("lost"), Str(text)}));
    }
    void GaugeProgress(std::int64_t progress) override {
        steps.items.push_back(Step({Str("gauge"), Num(progress)}));
    }
    void CareLevel(int level, std::uint32_t color) override {
        steps.items.push_back(Step({Str("level"), Num(level), Num(color)}));
    }
    void PercentText(const std::string& text) override {
        steps.items.push_back(Step({Str("percent"), Str(text)}));
    }
};

}  // namespace

json::Value RunProbeCase(const json::Value& input) {
    // The recorder lives outside the try, so steps handed over before an Error is thrown still
    // appear in the output.
    Recorder recorder;
    json::Value error;  // null
    try {
        // A missing key makes at() throw std::runtime_error, which is not caught here and reaches
        // the caller; a value that is not a string passes its literal, or an empty text.
        AssessWeightLoss(input.at("base").text, input.at("measured").text, recorder);
    } catch (const Error& e) {
        error = Str(e.Message());  // whole: what() ends at a NUL the text may hold
    }
    json::Value out{json::Value::Kind::Object};
    out.members["steps"] = recorder.steps;
    out.members["error"] = error;
    return out;
}

}  // namespace kilovue
