' SYNTAX TEST "source.vb6" "a form: its designer block, then its code"
VERSION 5.00
' <------- keyword.other.version.vb6
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
' <------ meta.object-reference.vb6 keyword.other.object.vb6
Begin VB.Form frmMain 
' <----- meta.designer.vb6 keyword.other.begin.vb6
'     ^^^^^^^ entity.name.type.class.vb6
   Caption         =   $"frmMain.frx":0000
'                      ^ storage.type.suffix.vb6
'                       ^^^^^^^^^^^^^ string.quoted.double.vb6
'                                     ^^^^ constant.numeric.offset.vb6
   BackColor       =   &H8000000F&
   BeginProperty Font {0BE35203-8F91-11CE-9DE3-00AA004BB851} 
'                     ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ constant.other.guid.vb6
      Name            =   "Tahoma"
   EndProperty
   Begin MSComctlLib.ListView lvw 
      Tab(0).Control(1)=   "End"
'     ^^^^^^^^^^^^^^^^^ variable.other.property.vb6
      Begin VB.Menu mnuFile 
         Caption         =   "&File"
      End
      Default         =   -1  'True
'     ^^^^^^^ meta.designer.vb6 meta.designer.vb6 variable.other.property.vb6
'                             ^^^^^ comment.line.quote.vb6
   End
End
' <--- meta.designer.vb6 keyword.other.end.vb6
Attribute VB_Name = "frmMain"
' <--------- keyword.other.attribute.vb6 - meta.designer.vb6
Private Sub Form_Load()
'           ^^^^^^^^^ entity.name.function.vb6 - meta.designer.vb6
    End
'   ^^^ keyword.control.vb6
End Sub
