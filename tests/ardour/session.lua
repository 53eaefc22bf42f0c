-- Run by ardour7-lua for ArdourSessionTest: a session with the LV2 plug-in built, saved, reopened
-- and played with automation, on Ardour's dummy audio backend. The session folder comes from
-- VORNIC_SESSION_DIR; a copy of the session file is kept after each step.
local dir = os.getenv ("VORNIC_SESSION_DIR")
local uri = "urn:quenmar-engineering:vornic-modulator"
local ui = ARDOUR.TransportRequestSource.TRS_UI

ARDOUR.config ():set_hide_dummy_backend (false)
assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")

-- Polls until done () holds; the bound only stops a broken run from hanging.
local function wait_until (done)
	for i = 1, 6000 do
		if done () then return true end
		ARDOUR.LuaAPI.usleep (10000)
	end
	return false
end

-- Rolls the transport over some process cycles, so that what the controls sent reaches the plug-in.
local function run_cycles ()
	local t0 = Session:transport_sample ()
	Session:request_roll (ui)
	assert (wait_until (function () return Session:transport_sample () > t0 + 8192 end), "transport did not roll")
	Session:request_stop (false, false, ui)
	assert (wait_until (function () return Session:transport_stopped () end), "transport did not stop")
end

local function save (copy)
	Session:save_state ("", false, false, false, false, false)
	os.execute ("cp '" .. dir .. "/s.ardour' '" .. dir .. "/" .. copy .. ".ardour'")
	print ("saved " .. copy)
end

local function the_plugin ()
	for r in Session:get_routes ():iter () do
		local p = r:nth_plugin (0)
		if not p:isnil () then return p end
	end
	error ("no plug-in in the session")
end

-- Ardour's control of a parameter (an LV2 property of the plug-in).
local function control (proc, id)
	local a = proc:to_automatable ()
	for prm in a:all_automatable_params ():iter () do
		local c = a:automation_control (prm, false)
		if c:name () == "property-" .. uri .. ":" .. id then return c end
	end
	error ("Ardour offers no control for " .. id)
end

-- 1. A new session. Mix and Output moved on Ardour's controls, then a preset from Ardour's preset
--    menu (which changes them again, in the plug-in only), then Feedback on Ardour's control.
assert (create_session (dir, "s", 48000), "cannot create the session")
local tracks = Session:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true)
local proc = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
assert (not proc:isnil (), "Ardour does not find the plug-in")
tracks:front ():add_processor_by_index (proc, 0, nil, true)
run_cycles ()

control (proc, "mix"):set_value (70, PBD.GroupControlDisposition.NoGroup)
control (proc, "output"):set_value (-3, PBD.GroupControlDisposition.NoGroup)
run_cycles ()

local plugin = proc:to_insert ():plugin (0)
local preset = plugin:preset_by_label ("Jet Flanger")
assert (preset and preset.valid, "no preset 'Jet Flanger' in Ardour's menu")
assert (plugin:load_preset (preset), "Ardour could not load the preset")
run_cycles ()

control (proc, "feedback"):set_value (20, PBD.GroupControlDisposition.NoGroup)
run_cycles ()
save ("created")
close_session ()

-- 2. Reopened, played a little and saved again.
assert (load_session (dir, "s"), "cannot reopen the session")
run_cycles ()
save ("reopened")

-- 3. Depth automated from Ardour at 33 over the whole timeline, played.
local depth = control (the_plugin (), "depth")
local list = depth:alist ()
list:add (Temporal.timepos_t (0), 33, false, true)
list:add (Temporal.timepos_t (48000 * 600), 33, false, true)
depth:set_automation_state (ARDOUR.AutoState.Play)
run_cycles ()
save ("automated")
-- ardour7-lua 7.3 hangs closing a session it has reopened (with or without this plug-in); all is
-- saved, so leave at once.
os.exit (0, false)
