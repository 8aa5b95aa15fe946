-- Ardour session for the VST3 host run, for ardour-lua on the dummy backend.
--
--   session MODE SESSION_DIR EXPORT_DIR [CASES BPM]
--
-- "create": a new session at BPM with one stereo track, Ardour's SinGen
-- generator and the plug-in; exports the generator alone, then one export per
-- case of CASES ("export NAME" lines, each followed by "INDEX NORMALISED"
-- lines); the last case stays set and the session is saved.
-- "reopen": loads the saved session and exports it again as "state-reopened".
--
-- Prints what it found as "key|..." lines for the calling script to check and
-- "session-script|done" at the end; any failure raises an error.

local mode, session_dir, export_dir, cases_file, bpm = arg[1], arg[2], arg[3], arg[4], tonumber (arg[5] or "120")
local rate = 48000
local export_seconds = 8
local preset = "0d6c3f8e-5b7a-4e21-a9c4-3f2e1d0c9b87" -- ruvello-float.preset: Ardour's own 32-bit float (B)WAV format, no dither

assert (mode == "create" or mode == "reopen", "mode must be create or reopen")

local function export_as (name)
	local e = Session:simple_export ()
	e:set_name (name)
	e:set_folder (export_dir .. "/" .. name)
	assert (e:set_preset (preset), "Ardour does not know the export preset")
	e:set_range (0, export_seconds * rate)
	assert (e:check_outputs (), "nothing to export from the master bus")
	assert (e:run_export (), "export '" .. name .. "' failed")
	print ("export|" .. name)
end

local function plugin_control (proc, i)
	return proc:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i), false)
end

local function print_values (proc, key)
	local plugin = proc:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		local id = plugin:nth_parameter (i, true)
		print (string.format ("%s|%d|%s|%.6f", key, i, plugin:parameter_label (id), plugin_control (proc, id):get_value ()))
	end
end

local function read_cases (path)
	local cases = {}
	for line in io.lines (path) do
		local name = line:match ("^export%s+(%S+)")
		if name then
			cases[#cases + 1] = { name = name, values = {} }
		else
			local index, value = line:match ("^(%d+)%s+(%S+)")
			if index then
				local values = cases[#cases].values
				values[#values + 1] = { tonumber (index), tonumber (value) }
			end
		end
	end
	return cases
end

AudioEngine:set_backend ("None (Dummy)", "", "")
print ("backend|" .. AudioEngine:current_backend_name ())

if mode == "create" then
	assert (create_session (session_dir, "ruvello", rate), "cannot create the session")

	local tm = Temporal.TempoMap.fetch_writable ()
	tm:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
	Temporal.TempoMap.update (tm)

	local track = Session:new_audio_track (2, 2, nil, 1, "Tone", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	assert (track, "cannot add a track")

	local generator = ARDOUR.LuaAPI.new_luaproc (Session, "SinGen")
	assert (not generator:isnil (), "Ardour has no SinGen")
	assert (track:add_processor_by_index (generator, 0, nil, true) == 0, "cannot add SinGen")
	ARDOUR.LuaAPI.set_processor_param (generator, 0, 1000) -- Hz
	ARDOUR.LuaAPI.set_processor_param (generator, 1, -18)  -- dBFS
	sleep (2) -- SinGen glides to its gain over its first blocks

	export_as ("generator")

	local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Ruvello", ARDOUR.PluginType.VST3, "")
	assert (not plugin:isnil (), "Ardour cannot find the VST3 plug-in 'Ruvello'")
	assert (track:add_processor_by_index (plugin, 1, nil, true) == 0, "cannot insert the plug-in")
	sleep (1)

	local insert = plugin:to_insert ()
	local info = insert:plugin (0)
	print ("plugin|" .. info:name () .. "|" .. info:maker () .. "|" .. tostring (insert:active ()))

	for i = 0, info:parameter_count () - 1 do
		local id = info:nth_parameter (i, true)
		local _, t = info:get_parameter_descriptor (id, ARDOUR.ParameterDescriptor ())
		print (string.format ("param|%d|%s|%.6f|%d", i, info:parameter_label (id), t[2].normal, t[2].toggled and 1 or 0))
	end

	print ("latency|plugin|" .. plugin:to_latent ():effective_latency ())
	print ("latency|track|" .. track:signal_latency ())
	print (string.format ("tempo|%g", Temporal.TempoMap.read ():quarters_per_minute_at (Temporal.timepos_t (0))))

	for _, case in ipairs (read_cases (cases_file)) do
		ARDOUR.LuaAPI.reset_processor_to_default (plugin)
		for _, pair in ipairs (case.values) do
			assert (ARDOUR.LuaAPI.set_processor_param (plugin, pair[1], pair[2]), "cannot set parameter " .. pair[1])
		end
		sleep (0.5) -- the values reach the plug-in with the next blocks
		export_as (case.name)
	end

	print_values (plugin, "saved")
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
else
	assert (load_session (session_dir, "ruvello"), "cannot load the session")
	print (string.format ("tempo|%g", Temporal.TempoMap.read ():quarters_per_minute_at (Temporal.timepos_t (0))))

	local track = Session:route_by_name ("Tone")
	assert (not track:isnil (), "the session has lost its track")
	local plugin = track:nth_plugin (1)
	assert (not plugin:isnil () and plugin:to_insert ():plugin (0):name () == "Ruvello", "the session has lost the plug-in")
	sleep (2)

	print_values (plugin, "restored")
	export_as ("state-reopened")
end

close_session ()
print ("session-script|done")
