#include "tests/lv2/Lv2Host.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>

namespace vornic::test
{

struct Lv2Host::Features
{
    LV2_URID_Map mapData {};
    std::int32_t minBlock = 0, maxBlock = 0, nominalBlock = 0;
    float rate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> list;
};

LV2_URID Lv2Host::map (const char* uri)
{
    auto [it, added] = urids.emplace (uri, static_cast<LV2_URID> (urids.size() + 1));
    return it->second;
}

LV2_URID Lv2Host::mapCallback (void* handle, const char* uri)
{
    return static_cast<Lv2Host*> (handle)->map (uri);
}

Lv2Host::Lv2Host (const std::string& bundlePath, const std::string& uri, double sampleRate, int maxBlock)
    : maxBlockLength (maxBlock), sampleRateValue (static_cast<float> (sampleRate)),
      features (std::make_unique<Features>())
{
    world = lilv_world_new();
    auto* bundleNode = lilv_new_file_uri (world, nullptr, bundlePath.c_str());
    lilv_world_load_bundle (world, bundleNode);
    lilv_node_free (bundleNode);

    auto* uriNode = lilv_new_uri (world, uri.c_str());
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    lilv_node_free (uriNode);
    if (plugin == nullptr)
        return;

    auto& f = *features;
    f.mapData = { this, &Lv2Host::mapCallback };
    f.minBlock = 1;
    f.maxBlock = maxBlock;
    f.nominalBlock = maxBlock;
    f.rate = sampleRateValue;
    const auto intType = map (LV2_ATOM__Int);
    f.options = {
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intType, &f.minBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intType, &f.maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (std::int32_t), intType,
          &f.nominalBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), map (LV2_ATOM__Float), &f.rate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    f.mapFeature = { LV2_URID__map, &f.mapData };
    f.optionsFeature = { LV2_OPTIONS__options, f.options.data() };
    f.boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    f.list = { &f.mapFeature, &f.optionsFeature, &f.boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (plugin, sampleRate, f.list.data());
    if (instance == nullptr)
        return;

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    controlStorage.assign (numPorts, 0.0f);
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    auto* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

    atomIn.assign (1024, 0);
    atomOut.assign (8192, 0);

    for (std::uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);

        if (lilv_port_is_a (plugin, port, audioClass))
            (isInput ? audioIn : audioOut).push_back (i);
        else if (lilv_port_is_a (plugin, port, atomClass))
            (isInput ? atomInPort : atomOutPort) = i;
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            controlStorage[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port (instance, i, &controlStorage[i]);
            const auto* symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
            controls[symbol] = static_cast<float> (i);
        }
    }

    lilv_node_free (audioClass);
    lilv_node_free (controlClass);
    lilv_node_free (atomClass);
    lilv_node_free (inputClass);

    if (atomInPort != ~0u)
        lilv_instance_connect_port (instance, atomInPort, atomIn.data());
    if (atomOutPort != ~0u)
        lilv_instance_connect_port (instance, atomOutPort, atomOut.data());

    lilv_instance_activate (instance);
}

Lv2Host::~Lv2Host()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

float* Lv2Host::control (const std::string& symbol)
{
    const auto it = controls.find (symbol);
    return it == controls.end() ? nullptr : &controlStorage[static_cast<std::size_t> (it->second)];
}

void Lv2Host::setParameter (const std::string& parameterUri, float value)
{
    pendingSets.emplace_back (parameterUri, value);
}

void Lv2Host::writeInputSequence()
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &features->mapData);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (atomIn.data()),
                               atomIn.size() * sizeof (std::uint64_t));

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& [uri, value] : pendingSets)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (uri.c_str()));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
    pendingSets.clear();
}

std::vector<std::pair<std::string, float>> Lv2Host::parameterMessages() const
{
    std::map<LV2_URID, std::string> uris;
    for (const auto& [uri, urid] : urids)
        uris.emplace (urid, uri);

    // Types the plug-in never mapped cannot be on its output: 0 matches nothing.
    const auto find = [this] (const char* uri) -> LV2_URID
    {
        const auto it = urids.find (uri);
        return it == urids.end() ? 0 : it->second;
    };

    const auto sequenceType = find (LV2_ATOM__Sequence), objectType = find (LV2_ATOM__Object),
               setType = find (LV2_PATCH__Set), propertyKey = find (LV2_PATCH__property),
               valueKey = find (LV2_PATCH__value), uridType = find (LV2_ATOM__URID), floatType = find (LV2_ATOM__Float);

    std::vector<std::pair<std::string, float>> result;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atomOut.data());
    if (sequence->atom.type != sequenceType || sequenceType == 0)
        return result;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != objectType)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != setType)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, propertyKey, &property, valueKey, &value, 0);

        if (property != nullptr && property->type == uridType && value != nullptr && value->type == floatType)
        {
            const auto it = uris.find (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            result.emplace_back (it != uris.end() ? it->second : std::string(),
                                 reinterpret_cast<const LV2_Atom_Float*> (value)->body);
        }
    }

    return result;
}

const void* Lv2Host::portValueCallback (const char* symbol, void* handle, std::uint32_t* size, std::uint32_t* type)
{
    auto& host = *static_cast<Lv2Host*> (handle);
    *size = sizeof (float);
    *type = host.map (LV2_ATOM__Float);
    return host.control (symbol);
}

Lv2Host::State Lv2Host::saveState()
{
    return State (lilv_state_new_from_instance (plugin, instance, &features->mapData, nullptr, nullptr, nullptr,
                                                nullptr, &Lv2Host::portValueCallback, this,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features->list.data()));
}

void Lv2Host::restoreState (const LilvState& state)
{
    lilv_state_restore (&state, instance, nullptr, nullptr, 0, features->list.data());
}

Lv2Host::State Lv2Host::presetState (const LilvNode* preset)
{
    return State (lilv_state_new_from_world (world, &features->mapData, preset));
}

std::string Lv2Host::savedString (const std::string& keyUri)
{
    const auto* stateInterface =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (stateInterface == nullptr || stateInterface->save == nullptr)
        return {};

    struct Wanted
    {
        LV2_URID key, stringType;
        std::string value;
    } wanted { map (keyUri.c_str()), map (LV2_ATOM__String), {} };

    const auto store = [] (LV2_State_Handle handle, std::uint32_t key, const void* value, size_t size,
                           std::uint32_t type, std::uint32_t) -> LV2_State_Status
    {
        auto& w = *static_cast<Wanted*> (handle);
        if (key == w.key && type == w.stringType && value != nullptr)
            w.value.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
        return LV2_STATE_SUCCESS;
    };
    stateInterface->save (lilv_instance_get_handle (instance), store, &wanted, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                          features->list.data());
    return wanted.value;
}

void Lv2Host::run (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    writeInputSequence();

    auto* out = reinterpret_cast<LV2_Atom*> (atomOut.data());
    out->type = map (LV2_ATOM__Chunk);
    out->size = static_cast<std::uint32_t> (atomOut.size() * sizeof (std::uint64_t) - sizeof (LV2_Atom));

    // lilv takes non-const buffers; the plug-in only reads its inputs.
    lilv_instance_connect_port (instance, audioIn.at (0), const_cast<float*> (inL));
    lilv_instance_connect_port (instance, audioIn.at (1), const_cast<float*> (inR));
    lilv_instance_connect_port (instance, audioOut.at (0), outL);
    lilv_instance_connect_port (instance, audioOut.at (1), outR);
    lilv_instance_run (instance, static_cast<std::uint32_t> (n));
}

} // namespace vornic::test
